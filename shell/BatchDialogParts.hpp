#pragma once
// Pieces the batch export and import dialogs share: the folder field with its
// browse button, and the OK and Cancel buttons.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

struct FolderField {
    QLineEdit* edit = nullptr;
    QPushButton* browse = nullptr;
};

// The picture folder's edit and its "浏览..." button, which Enter does not press.
inline FolderField MakeFolderField(QWidget* parent) {
    FolderField f;
    f.edit = new QLineEdit(parent);
    f.edit->setObjectName(QStringLiteral("folderEdit"));
    f.edit->setMinimumWidth(280);
    f.browse = new QPushButton(Tr(text::kBatchBrowse), parent);
    f.browse->setObjectName(QStringLiteral("browseButton"));
    f.browse->setAutoDefault(false);
    return f;
}

// OK (the default button, returned in `ok`) and Cancel, wired to the dialog's
// accept() and reject().
inline QDialogButtonBox* MakeOkCancel(QDialog* dialog, QPushButton*& ok) {
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(Tr(text::kOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(Tr(text::kCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace vantrel::shell
