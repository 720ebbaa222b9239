/*
 * Builds the About dialog as a grid: the picture fills column 0 across rows 0 to 4, the text lines
 * and two clickable links stack in column 1, and an OK button that accepts the dialog sits at the
 * bottom right.
 */
#include "shell/AboutDialog.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ShellTexts.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(Tr(text::kAboutCaption));
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(Tr(text::kAboutPicture)));
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(picture, 0, 0, 5, 1);
    grid->addWidget(new QLabel(Tr(text::kAboutVersion), this), 0, 1);
    grid->addWidget(new QLabel(Tr(text::kAboutMaker), this), 1, 1);
    int row = 2;
    for (const char* link : {text::kAboutLink1, text::kAboutLink2}) {
        auto* label = new QLabel(Tr(link), this);
        // The links open in the system browser, and TextBrowserInteraction lets them be clicked or
        // reached by keyboard.
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        grid->addWidget(label, row++, 1);
    }
    auto* ok = new QPushButton(Tr(text::kOk), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Row 4 absorbs the spare height, which keeps the text at the top and OK at the bottom.
    grid->setRowStretch(4, 1);
    grid->addWidget(ok, 5, 1, Qt::AlignRight);
}

}  // namespace vantrel::shell
