// vantrel: the desktop editor. Usage: vantrel [--tables DIR] [--ui-lang zh|en] [PACKAGE]
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

#include "shell/EditorSession.hpp"
#include "shell/MainWindow.hpp"
#include "shell/TextLanguage.hpp"
#include "shell/UserPrompts.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("vantrel"));
    QApplication::setApplicationName(QStringLiteral("vantrel"));
    // Set explicitly to empty so it does not default to the application name.
    QApplication::setApplicationDisplayName(QString());

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tables(QStringLiteral("tables"),
                              QStringLiteral("Folder with the type tables and CHT/ (default: the executable's "
                                             "folder, else the package's, else $VANTREL_TABLES)"),
                              QStringLiteral("DIR"));
    parser.addOption(tables);
    QCommandLineOption uiLang(QStringLiteral("ui-lang"),
                              QStringLiteral("Language of the menus, dialogs and messages for this run: zh "
                                             "(Chinese) or en (English). Default: $VANTREL_UI_LANG, else the "
                                             "choice made in the menu, else zh"),
                              QStringLiteral("zh|en"));
    parser.addOption(uiLang);
    parser.addPositionalArgument(QStringLiteral("PACKAGE"), QStringLiteral("LINKDATA0.BIN .. LINKDATA4.BIN or BGMLINK.G1L"),
                                 QStringLiteral("[PACKAGE]"));
    // process() ends the program itself on --help or on an unknown option.
    parser.process(app);

    using vantrel::shell::TextLanguage;
    const vantrel::shell::StartLanguage start = vantrel::shell::ChooseStartLanguage(parser.value(uiLang));
    // An invalid --ui-lang is fatal with exit code 2. An invalid VANTREL_UI_LANG is only reported
    // and passed over. A failed translation load leaves the Chinese texts in use.
    if (!start.badOption.isEmpty()) {
        std::fprintf(stderr, "vantrel: --ui-lang must be zh or en, not \"%s\"\n", qPrintable(start.badOption));
        return 2;
    }
    if (!start.badVariable.isEmpty())
        std::fprintf(stderr, "vantrel: VANTREL_UI_LANG=%s is neither zh nor en; passed over\n",
                     qPrintable(start.badVariable));
    if (!vantrel::shell::SetTextLanguage(start.language))
        std::fprintf(stderr, "vantrel: the English translation cannot be loaded; the words stay Chinese\n");

    vantrel::shell::EditorSession session;
    // The tables value is empty when --tables is absent.
    session.startUp(parser.value(tables), QCoreApplication::applicationDirPath());
    vantrel::shell::DialogPrompts prompts;
    vantrel::shell::MainWindow window(session, prompts);
    window.show();
    const QStringList packages = parser.positionalArguments();
    // Only the first PACKAGE argument is opened; any further arguments are ignored.
    if (!packages.isEmpty()) {
        const QString package = packages.front();
        // A zero timer opens the package once the event loop runs, after the window is shown.
        // Capturing the window by reference holds because it lives until exec returns.
        QTimer::singleShot(0, &window, [&window, package] { window.openPackage(package); });
    }
    return QApplication::exec();
}
