// Starts the editor window on a package, walks through a few selections and
// writes screenshots of the screen to a folder. For people to look at; run
// under a display (scripts/screenshots.sh starts Xvfb).
//   vantrel-screenshots --tables DIR [--ui-lang zh|en] PACKAGE OUTPUT_DIR
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <functional>

#include "shell/BatchExportDialog.hpp"
#include "shell/BatchImportDialog.hpp"
#include "shell/BatchProgressDialog.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/EditorSession.hpp"
#include "shell/MainWindow.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/TextLanguage.hpp"
#include "shell/UiText.hpp"
#include "shell/TreePane.hpp"
#include "shell/UserPrompts.hpp"

namespace {

void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Shoot(const QDir& out, const QString& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0);
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Selects the first item whose label ends in `suffix` (and its child `child`
// when given, 1-based); false when there is none.
bool SelectBySuffix(vantrel::shell::MainWindow& window, const QString& suffix, int child) {
    auto* model = window.model();
    const QModelIndex root = model->index(0, 0);
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex item = model->index(row, 0, root);
        if (!model->data(item, Qt::DisplayRole).toString().contains(suffix)) continue;
        QModelIndex target = item;
        if (child > 0) {
            window.tree()->expand(item);
            target = model->index(child - 1, 0, item);
        }
        window.tree()->setCurrentIndex(target);
        window.tree()->scrollTo(target);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("vantrel-screenshots"));
    QCommandLineParser parser;
    QCommandLineOption tables(QStringLiteral("tables"), QStringLiteral("tables folder"), QStringLiteral("DIR"));
    parser.addOption(tables);
    QCommandLineOption uiLang(QStringLiteral("ui-lang"), QStringLiteral("language of the words: zh or en"),
                              QStringLiteral("zh|en"));
    parser.addOption(uiLang);
    parser.addPositionalArgument(QStringLiteral("PACKAGE"), QStringLiteral("package file"));
    parser.addPositionalArgument(QStringLiteral("OUTPUT_DIR"), QStringLiteral("where the PNG files go"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vantrel-screenshots --tables DIR PACKAGE OUTPUT_DIR\n");
        return 2;
    }
    // As the editor chooses it: the option, else $VANTREL_UI_LANG, else Chinese.
    const vantrel::shell::StartLanguage language = vantrel::shell::ChooseStartLanguage(parser.value(uiLang));
    if (!language.badOption.isEmpty() || !vantrel::shell::SetTextLanguage(language.language)) {
        std::fprintf(stderr, "--ui-lang: zh or en\n");
        return 2;
    }
    using vantrel::shell::Tr;
    namespace text = vantrel::shell::text;
    QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) return 1;

    vantrel::shell::EditorSession session;
    session.startUp(parser.value(tables), QCoreApplication::applicationDirPath());
    vantrel::shell::DialogPrompts prompts;
    vantrel::shell::MainWindow::Options options;
    options.keepWindowState = false;
    options.rememberDialogs = false;
    vantrel::shell::MainWindow window(session, prompts, options);
    window.resize(1000, 680);
    window.move(20, 20);
    window.show();
    Settle(400);
    bool ok = Shoot(out, QStringLiteral("1-welcome"));
    if (!window.openPackage(args[0])) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args[0]));
        return 1;
    }
    Settle(300);
    ok &= Shoot(out, QStringLiteral("2-opened"));
    // The sample's largest picture is the first of entry 2; any pack will do elsewhere.
    if (window.selectItem(2, 1) || SelectBySuffix(window, Tr(text::kKindSuffixes[1]), 1)) {
        Settle(300);
        ok &= Shoot(out, QStringLiteral("3-picture"));
        // The context menu of a texture pack, over the picture.
        QMenu* menu = window.createContextMenu(&window);
        menu->popup(window.view()->viewport()->mapToGlobal(QPoint(60, 60)));
        Settle(400);
        ok &= Shoot(out, QStringLiteral("4-context-menu"));
        menu->close();
        delete menu;
    }
    if (SelectBySuffix(window, Tr(text::kKindSuffixes[2]), 0)) {
        Settle(300);
        ok &= Shoot(out, QStringLiteral("5-model"));
    }
    if (SelectBySuffix(window, Tr(text::kKindSuffixes[3]), 1)) {
        Settle(300);
        ok &= Shoot(out, QStringLiteral("6-sound"));
    }
    // The edit menu, opened from the menu bar.
    for (QAction* a : window.menuBar()->actions()) {
        if (a->menu() == nullptr || a->text() != Tr(text::kMenuEdit)) continue;
        const QRect at = window.menuBar()->actionGeometry(a);
        a->menu()->popup(window.menuBar()->mapToGlobal(at.bottomLeft()));
        Settle(400);
        ok &= Shoot(out, QStringLiteral("7-edit-menu"));
        a->menu()->close();
    }
    // The batch dialogs: the parameters of an export and of an import, then
    // the progress dialog waiting for its start (left with Esc).
    auto shootModal = [&](const QString& name, const std::function<void(QDialog&)>& fill, QAction* trigger,
                          bool accept) {
        QTimer::singleShot(300, [&, name, fill, accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            fill(*dialog);
            Settle(300);
            ok &= Shoot(out, name);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        trigger->trigger();
    };
    using vantrel::shell::Command;
    shootModal(QStringLiteral("8-batch-import"), [](QDialog& d) {
        auto& dialog = static_cast<vantrel::shell::BatchImportDialog&>(d);
        dialog.prefixEdit()->setText(QStringLiteral("qwe"));
        dialog.firstNumberEdit()->setText(QStringLiteral("001"));
        dialog.lastNumberEdit()->setText(QStringLiteral("018"));
        dialog.folderEdit()->setText(QDir::tempPath());
    }, window.action(Command::BatchImport), false);
    shootModal(QStringLiteral("9-batch-export"), [](QDialog& d) {
        auto& dialog = static_cast<vantrel::shell::BatchExportDialog&>(d);
        dialog.lastEntryEdit()->setText(QStringLiteral("14"));
        dialog.folderEdit()->setText(QDir::tempPath());
    }, window.action(Command::BatchExport), true);
    if (vantrel::shell::BatchProgressDialog* progress = window.batchProgressDialog()) {
        Settle(300);
        ok &= Shoot(out, QStringLiteral("10-batch-progress"));
        progress->reject();
    }
    // The View menu's extras: a picture with alpha over the checkerboard at
    // 400 %, then the tree filtered by kind.
    using vantrel::shell::ViewCommand;
    // The largest picture with alpha of the first packs.
    std::pair<std::uint32_t, std::uint32_t> best{0, 0};
    qint64 bestPixels = 0;
    for (std::uint32_t entry : {1u, 2u, 13u})
        for (std::uint32_t picture = 1; picture <= 4; ++picture) {
            if (!window.selectItem(entry, picture)) continue;
            Settle(200);
            const QImage& shown = window.view()->picture();
            const qint64 pixels = static_cast<qint64>(shown.width()) * shown.height();
            if (window.view()->pictureHasAlpha() && pixels > bestPixels) {
                best = {entry, picture};
                bestPixels = pixels;
            }
        }
    if (bestPixels > 0 && window.selectItem(best.first, best.second)) {
        Settle(300);
        window.viewAction(ViewCommand::ShowAlpha)->trigger();
        window.view()->setZoom(4.0, QPointF(0, 0));
        Settle(300);
        ok &= Shoot(out, QStringLiteral("11-zoom-alpha"));
    }
    // The kind of texture packs, in the words shown ("_图包" less its underscore).
    window.filterBox()->setText(vantrel::shell::Tr(vantrel::shell::text::kKindSuffixes[1]).mid(1));
    window.applyFilter();
    Settle(300);
    ok &= Shoot(out, QStringLiteral("12-filter"));
    return ok ? 0 : 1;
}
