// vantrel: the desktop editor. Usage: vantrel [--tables DIR] [PACKAGE]
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "shell/EditorSession.hpp"
#include "shell/MainWindow.hpp"
#include "shell/UserPrompts.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("vantrel"));
    QApplication::setApplicationName(QStringLiteral("vantrel"));
    QApplication::setApplicationDisplayName(QString());

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tables(QStringLiteral("tables"),
                              QStringLiteral("Folder with the type tables and CHT/ (default: the executable's "
                                             "folder, else the package's, else $VANTREL_TABLES)"),
                              QStringLiteral("DIR"));
    parser.addOption(tables);
    parser.addPositionalArgument(QStringLiteral("PACKAGE"), QStringLiteral("LINKDATA0.BIN .. LINKDATA4.BIN or BGMLINK.G1L"),
                                 QStringLiteral("[PACKAGE]"));
    parser.process(app);

    vantrel::shell::EditorSession session;
    session.startUp(parser.value(tables), QCoreApplication::applicationDirPath());
    vantrel::shell::DialogPrompts prompts;
    vantrel::shell::MainWindow window(session, prompts);
    window.show();
    const QStringList packages = parser.positionalArguments();
    if (!packages.isEmpty()) {
        const QString package = packages.front();
        QTimer::singleShot(0, &window, [&window, package] { window.openPackage(package); });
    }
    return QApplication::exec();
}
