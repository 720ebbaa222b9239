#pragma once
// The batch export's parameters: the range of entries and the folder the
// pictures go to. OK is refused with a message while a field is wrong.
#include <QDialog>

#include "shell/EditorSession.hpp"

class QLineEdit;
class QPushButton;

namespace vantrel::shell {

class UserPrompts;

class BatchExportDialog : public QDialog {
    Q_OBJECT
public:
    BatchExportDialog(const EditorSession& session, UserPrompts& prompts, QWidget* parent = nullptr);

    BatchExportFields fields() const;
    QLineEdit* firstEntryEdit() const { return first_; }
    QLineEdit* lastEntryEdit() const { return last_; }
    QLineEdit* folderEdit() const { return folder_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

private:
    void browse();

    const EditorSession& session_;
    UserPrompts& prompts_;
    QLineEdit* first_;
    QLineEdit* last_;
    QLineEdit* folder_;
    QPushButton* browse_;
    QPushButton* ok_;
};

}  // namespace vantrel::shell
