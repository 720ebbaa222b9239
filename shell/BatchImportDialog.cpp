/*
 * Gathers the batch import's parameters in one of two modes, either a naming rule for numbered
 * pictures or the batch export's own names for a range of entries, and lets the EditorSession
 * judge them. The exportNames check box decides, through namingChanged, which edits are enabled.
 * The read-only "to" row mirrors the prefix and suffix as they are typed in the "from" row.
 * fields() returns the text of every field whatever the mode, and accept() closes the dialog only
 * when checkBatchImport passes.
 */
#include "shell/BatchImportDialog.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/BatchDialogParts.hpp"
#include "shell/DigitsEdit.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"
#include "shell/UserPrompts.hpp"

namespace vantrel::shell {

namespace {

// Used for the prefix and suffix edits and for their shown copies, so typed and mirrored text line
// up centred.
QLineEdit* CentredEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

}  // namespace

BatchImportDialog::BatchImportDialog(const EditorSession& session, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), session_(session), prompts_(prompts) {
    setObjectName(QStringLiteral("batchImportDialog"));
    setWindowTitle(Tr(text::kBatchImportCaption));
    auto* layout = new QVBoxLayout(this);

    start_ = MakeDigitsEdit(this, "startEntryEdit");
    start_->setText(QStringLiteral("1"));
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(new QLabel(Tr(text::kBatchStartEntry), this));
    startRow->addWidget(start_);
    startRow->addStretch(1);
    layout->addLayout(startRow);

    layout->addWidget(new QLabel(Tr(text::kBatchImportRule), this));
    auto* example = new QLabel(Tr(text::kBatchImportExample), this);
    example->setWordWrap(true);
    layout->addWidget(example);

    prefix_ = CentredEdit(this, "prefixEdit");
    firstNumber_ = MakeDigitsEdit(this, "firstNumberEdit");
    suffix_ = CentredEdit(this, "suffixEdit");
    prefixShown_ = CentredEdit(this, "prefixShownEdit");
    lastNumber_ = MakeDigitsEdit(this, "lastNumberEdit");
    suffixShown_ = CentredEdit(this, "suffixShownEdit");
    // The copies are disabled, so they can take neither focus nor input; they change only through
    // the textChanged connections below.
    for (QLineEdit* shown : {prefixShown_, suffixShown_}) {
        shown->setReadOnly(true);
        shown->setEnabled(false);
    }
    auto* rule = new QGridLayout;
    rule->addWidget(new QLabel(Tr(text::kBatchFrom), this), 0, 0);
    rule->addWidget(prefix_, 0, 1);
    rule->addWidget(firstNumber_, 0, 2);
    rule->addWidget(suffix_, 0, 3);
    rule->addWidget(new QLabel(Tr(text::kBatchBmp), this), 0, 4);
    rule->addWidget(new QLabel(Tr(text::kBatchTo), this), 1, 0);
    rule->addWidget(prefixShown_, 1, 1);
    rule->addWidget(lastNumber_, 1, 2);
    rule->addWidget(suffixShown_, 1, 3);
    rule->addWidget(new QLabel(Tr(text::kBatchBmp), this), 1, 4);
    layout->addLayout(rule);
    // The "to" row shows the prefix and suffix as they are typed.
    connect(prefix_, &QLineEdit::textChanged, prefixShown_, &QLineEdit::setText);
    connect(suffix_, &QLineEdit::textChanged, suffixShown_, &QLineEdit::setText);

    // The way back from a batch export: its own file names for a range.
    exportNames_ = new QCheckBox(Tr(text::kBatchExportNames), this);
    exportNames_->setObjectName(QStringLiteral("exportNamesBox"));
    from_ = MakeDigitsEdit(this, "fromEntryEdit");
    to_ = MakeDigitsEdit(this, "toEntryEdit");
    from_->setText(QStringLiteral("1"));
    to_->setText(QStringLiteral("1"));
    auto* names = new QHBoxLayout;
    names->addWidget(exportNames_);
    names->addWidget(from_);
    names->addWidget(new QLabel(Tr(text::kBatchRangeDash), this));
    names->addWidget(to_);
    layout->addLayout(names);
    // namingChanged takes no argument and reads the box's state itself, which also lets the
    // constructor call it directly.
    connect(exportNames_, &QCheckBox::toggled, this, &BatchImportDialog::namingChanged);

    const FolderField folder = MakeFolderField(this);
    folder_ = folder.edit;
    browse_ = folder.browse;
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(Tr(text::kBatchFolder), this));
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse_);
    layout->addLayout(folderRow);
    connect(browse_, &QPushButton::clicked, this, &BatchImportDialog::browse);

    auto* warning = new QLabel(Tr(text::kBatchImportWarning), this);
    warning->setObjectName(QStringLiteral("warningLabel"));
    warning->setWordWrap(true);
    layout->addWidget(warning);

    QDialogButtonBox* buttons = MakeOkCancel(this, ok_);
    layout->addWidget(buttons);

    // Run once here so the enabled state matches the unchecked box from the start: rule edits on,
    // range edits off.
    namingChanged();
    start_->setFocus();
}

void BatchImportDialog::namingChanged() {
    const bool byNames = exportNames_->isChecked();
    // Checking the box disables the start entry along with the rule edits, so the two modes' edits
    // are never enabled together.
    for (QLineEdit* rule : {start_, prefix_, firstNumber_, suffix_, lastNumber_}) rule->setEnabled(!byNames);
    from_->setEnabled(byNames);
    to_->setEnabled(byNames);
}

BatchImportFields BatchImportDialog::fields() const {
    BatchImportFields f;
    f.startEntry = start_->text();
    f.prefix = prefix_->text();
    f.firstNumber = firstNumber_->text();
    f.suffix = suffix_->text();
    f.lastNumber = lastNumber_->text();
    f.folder = folder_->text();
    // Fields of the inactive mode are returned too; nothing here blanks them.
    f.exportNames = exportNames_->isChecked();
    f.fromEntry = from_->text();
    f.toEntry = to_->text();
    return f;
}

void BatchImportDialog::browse() {
    // A cancelled picker empties the field.
    folder_->setText(prompts_.folder(this, Tr(text::kBatchImportFolderTitle)));
}

void BatchImportDialog::accept() {
    const Result checked = session_.checkBatchImport(fields());
    if (!checked) {
        // A refusal leaves the dialog open, so the user can correct the field named in the
        // message.
        prompts_.message(this, checked.message);
        return;
    }
    QDialog::accept();
}

}  // namespace vantrel::shell
