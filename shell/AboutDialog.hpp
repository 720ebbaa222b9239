#pragma once
// The About dialog: our picture, the version line, a maker line and two links.
#include <QDialog>

namespace vantrel::shell {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace vantrel::shell
