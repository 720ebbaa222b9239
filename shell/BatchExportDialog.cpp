/*
 * Collects the batch export's entry range and target folder as raw text and leaves it to the
 * EditorSession to check them. fields() reads the three edits straight from the widgets. accept()
 * passes them to checkBatchExport and closes the dialog only when that check passes; otherwise it
 * shows the message and stays open. The naming-rule row is disabled and is never read.
 */
#include "shell/BatchExportDialog.hpp"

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

BatchExportDialog::BatchExportDialog(const EditorSession& session, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), session_(session), prompts_(prompts) {
    setObjectName(QStringLiteral("batchExportDialog"));
    setWindowTitle(Tr(text::kBatchExportCaption));
    auto* grid = new QGridLayout;

    first_ = MakeDigitsEdit(this, "firstEntryEdit");
    last_ = MakeDigitsEdit(this, "lastEntryEdit");
    // Both ends start at 1, which is a one-entry range.
    first_->setText(QStringLiteral("1"));
    last_->setText(QStringLiteral("1"));
    grid->addWidget(new QLabel(Tr(text::kBatchExportRange), this), 0, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(first_);
    range->addWidget(new QLabel(Tr(text::kBatchRangeDash), this));
    range->addWidget(last_);
    grid->addLayout(range, 0, 1, 1, 2);

    // The naming rule of the files, shown greyed out: the names are fixed.
    auto* ruleLabel = new QLabel(Tr(text::kBatchNamingRule), this);
    auto* prefix = new QLineEdit(this);
    auto* numberLabel = new QLabel(Tr(text::kBatchNamingNumber), this);
    auto* suffix = new QLineEdit(this);
    auto* bmpLabel = new QLabel(Tr(text::kBatchBmp), this);
    prefix->setObjectName(QStringLiteral("rulePrefixEdit"));
    suffix->setObjectName(QStringLiteral("ruleSuffixEdit"));
    auto* rule = new QHBoxLayout;
    // Disabled, so these widgets only show the fixed pattern; fields() never reads them.
    for (QWidget* w : std::initializer_list<QWidget*>{prefix, numberLabel, suffix, bmpLabel}) {
        w->setEnabled(false);
        rule->addWidget(w);
    }
    ruleLabel->setEnabled(false);
    grid->addWidget(ruleLabel, 1, 0);
    grid->addLayout(rule, 1, 1, 1, 2);

    const FolderField folder = MakeFolderField(this);
    folder_ = folder.edit;
    browse_ = folder.browse;
    grid->addWidget(new QLabel(Tr(text::kBatchFolder), this), 2, 0);
    grid->addWidget(folder_, 2, 1);
    grid->addWidget(browse_, 2, 2);
    connect(browse_, &QPushButton::clicked, this, &BatchExportDialog::browse);

    // MakeOkCancel connects accepted to accept(), which this class overrides, so OK always goes
    // through the check.
    QDialogButtonBox* buttons = MakeOkCancel(this, ok_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    first_->setFocus();
}

BatchExportFields BatchExportDialog::fields() const {
    // Nothing is parsed here; empty or non-numeric text is passed on for checkBatchExport to
    // judge.
    return BatchExportFields{first_->text(), last_->text(), folder_->text()};
}

void BatchExportDialog::browse() {
    // A cancelled picker empties the field.
    folder_->setText(prompts_.folder(this, Tr(text::kBatchExportFolderTitle)));
}

void BatchExportDialog::accept() {
    const Result checked = session_.checkBatchExport(fields());
    if (!checked) {
        // Returning without calling QDialog::accept keeps the dialog open with the user's input
        // intact.
        prompts_.message(this, checked.message);
        return;
    }
    QDialog::accept();
}

}  // namespace vantrel::shell
