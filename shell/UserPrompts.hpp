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

// Where a file dialog starts: a folder, or a folder and a suggested file
// name; and the filter entry selected at first (0-based).
struct FileStart {
    QString path;
    int filterIndex = 0;
};

enum class PendingAnswer { Save, Discard, Cancel };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A message box with the text and one OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    virtual ChosenFile openFile(QWidget* parent, const QString& filter, const FileStart& start = {}) = 0;
    // Asks before an existing file is overwritten.
    virtual ChosenFile saveFile(QWidget* parent, const QString& filter, const FileStart& start = {}) = 0;
    // "N replacements are not saved: save, discard or cancel?"
    virtual PendingAnswer pendingWork(QWidget* parent, int pendingCount) = 0;
    // A folder picker with the title, `start` (else the desktop) as its
    // start, a field for typing a path. Empty: cancelled.
    virtual QString folder(QWidget* parent, const QString& title, const QString& start = {}) = 0;
    // A line of text asked for with a title and a label. Empty: cancelled.
    virtual QString text(QWidget* parent, const QString& title, const QString& label) = 0;
};

// The real dialogs.
class DialogPrompts : public UserPrompts {
public:
    void message(QWidget* parent, const QString& text) override;
    ChosenFile openFile(QWidget* parent, const QString& filter, const FileStart& start = {}) override;
    ChosenFile saveFile(QWidget* parent, const QString& filter, const FileStart& start = {}) override;
    PendingAnswer pendingWork(QWidget* parent, int pendingCount) override;
    QString folder(QWidget* parent, const QString& title, const QString& start = {}) override;
    QString text(QWidget* parent, const QString& title, const QString& label) override;
};

}  // namespace vantrel::shell
