#pragma once
// Everything that asks the user something: message boxes, file dialogs and
// questions. The editor uses the real dialogs; tests put a script in their place.
#include <QString>

class QWidget;

namespace vantrel::shell {

// A file chosen in a dialog, with the filter entry that was selected (0-based).
struct ChosenFile {
    QString path;  // empty: cancelled
    int filterIndex = 0;
};

enum class PendingAnswer { Save, Discard, Cancel };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A message box with the text and one OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    virtual ChosenFile openFile(QWidget* parent, const QString& filter) = 0;
    // Asks before an existing file is overwritten.
    virtual ChosenFile saveFile(QWidget* parent, const QString& filter) = 0;
    // "N replacements are not saved: save, discard or cancel?"
    virtual PendingAnswer pendingWork(QWidget* parent, int pendingCount) = 0;
    // A folder picker with the title, the desktop as its start, a field for
    // typing a path. Empty: cancelled.
    virtual QString folder(QWidget* parent, const QString& title) = 0;
};

// The real dialogs.
class DialogPrompts : public UserPrompts {
public:
    void message(QWidget* parent, const QString& text) override;
    ChosenFile openFile(QWidget* parent, const QString& filter) override;
    ChosenFile saveFile(QWidget* parent, const QString& filter) override;
    PendingAnswer pendingWork(QWidget* parent, int pendingCount) override;
    QString folder(QWidget* parent, const QString& title) override;
};

}  // namespace vantrel::shell
