#pragma once
// A line edit that takes decimal digits only (typed or pasted).
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace vantrel::shell {

inline QLineEdit* MakeDigitsEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

}  // namespace vantrel::shell
