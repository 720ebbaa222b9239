#pragma once
// The batch import's parameters: the start entry, the naming rule of the
// numbered pictures (prefix, first and last number, suffix) or instead the
// batch export's own names for a range of entries, and the folder. OK is
// refused with a message while a field is wrong.
#include <QDialog>

#include "shell/EditorSession.hpp"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vantrel::shell {

class UserPrompts;

class BatchImportDialog : public QDialog {
    Q_OBJECT
public:
    BatchImportDialog(const EditorSession& session, UserPrompts& prompts, QWidget* parent = nullptr);

    BatchImportFields fields() const;
    QLineEdit* startEntryEdit() const { return start_; }
    QLineEdit* prefixEdit() const { return prefix_; }
    QLineEdit* firstNumberEdit() const { return firstNumber_; }
    QLineEdit* suffixEdit() const { return suffix_; }
    QLineEdit* prefixShownEdit() const { return prefixShown_; }
    QLineEdit* lastNumberEdit() const { return lastNumber_; }
    QLineEdit* suffixShownEdit() const { return suffixShown_; }
    QLineEdit* folderEdit() const { return folder_; }
    QCheckBox* exportNamesBox() const { return exportNames_; }
    QLineEdit* fromEntryEdit() const { return from_; }
    QLineEdit* toEntryEdit() const { return to_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

private:
    void browse();
    void namingChanged();

    const EditorSession& session_;
    UserPrompts& prompts_;
    QLineEdit* start_;
    QLineEdit* prefix_;
    QLineEdit* firstNumber_;
    QLineEdit* suffix_;
    QLineEdit* prefixShown_;
    QLineEdit* lastNumber_;
    QLineEdit* suffixShown_;
    QCheckBox* exportNames_;
    QLineEdit* from_;
    QLineEdit* to_;
    QLineEdit* folder_;
    QPushButton* browse_;
    QPushButton* ok_;
};

}  // namespace vantrel::shell
