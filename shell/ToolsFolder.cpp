/*
 * Resolves the tools folder: a non-empty command-line path first, then a non-empty VANTREL_TABLES,
 * both made absolute; otherwise the executable's folder.
 */
#include "shell/ToolsFolder.hpp"

#include <QCoreApplication>
#include <QDir>

namespace vantrel::shell {

QString ChooseToolsFolder(const QString& fromCommandLine) {
    if (!fromCommandLine.isEmpty()) return QDir(fromCommandLine).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("VANTREL_TABLES");
    if (!fromEnvironment.isEmpty()) return QDir(fromEnvironment).absolutePath();
    return QCoreApplication::applicationDirPath();
}

}  // namespace vantrel::shell
