// The language of the words: the English translation embedded in the editor
// covers every text of ShellTexts.hpp with the same placeholders, keys and
// file patterns; the start-up choice; the menu retranslates the open window
// without a restart and is kept; prompts and refusals in both languages.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <map>

#include "ShellFixture.hpp"
#include "base/message_catalog.hpp"
#include "shell/BatchExportDialog.hpp"
#include "shell/BatchProgressDialog.hpp"
#include "shell/CatalogModel.hpp"
#include "shell/ContentView.hpp"
#include "shell/NoticeDialog.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/TreePane.hpp"
#include "shell/TextLanguage.hpp"
#include "shell/UiText.hpp"
#include "tools/sample/sample_game.hpp"

using namespace vantrel::shell;
using namespace vantrel::shell::testing;
namespace e0 = vantrel::sample::entry0;

namespace {

// Counts code points from U+3000 to U+9FFF: CJK punctuation, kana and the unified ideographs.
// Full-width forms such as '，' (U+FF0C) lie outside this range and are not counted.
bool HasCjk(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) return true;
    return false;
}

// The texts marked in ShellTexts.hpp: the string literals inside each
// QT_TRANSLATE_NOOP("vantrel", ...), escapes resolved.
QStringList MarkedTexts(const QByteArray& header, QString* error) {
    QStringList texts;
    const QByteArray mark = QByteArrayLiteral("QT_TRANSLATE_NOOP(\"vantrel\",");
    qsizetype at = 0;
    while ((at = header.indexOf(mark, at)) >= 0) {
        qsizetype p = at + mark.size();
        QByteArray text;
        bool any = false;
        for (;;) {
            while (p < header.size() && (header[p] == ' ' || header[p] == '\n')) ++p;
            if (p >= header.size() || header[p] != '"') break;
            any = true;
            for (++p; p < header.size() && header[p] != '"'; ++p) {
                if (header[p] == '\\' && p + 1 < header.size()) {
                    ++p;
                    text += header[p] == 'n' ? '\n' : header[p];
                } else {
                    text += header[p];
                }
            }
            // Steps over the closing quote. For an unterminated literal this runs past the end,
            // and the ')' check below then reports the mark.
            ++p;
        }
        if (!any || p >= header.size() || header[p] != ')') {
            *error = QStringLiteral("unreadable mark at byte %1").arg(at);
            return {};
        }
        texts.append(QString::fromUtf8(text));
        // The search resumes at the ')', past the literals just read.
        at = p;
    }
    return texts;
}

// Collects every %N and sorts them, so a translation may reorder placeholders but must keep the
// same set and counts. Both "%2 of %1" and "%1: %2" give ["%1", "%2"].
QStringList Placeholders(const QString& s) {
    QStringList found;
    static const QRegularExpression re(QStringLiteral("%\\d+"));
    for (auto it = re.globalMatch(s); it.hasNext();) found.append(it.next().captured());
    found.sort();
    return found;
}

// True when some '&' is followed by a character other than '&' or whitespace, as in "&File" or
// "文件(&F)". A final '&' is never counted, because the loop stops one character before the end.
bool HasAccelerator(const QString& s) {
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i] == QLatin1Char('&') && s[i + 1] != QLatin1Char('&') && !s[i + 1].isSpace()) return true;
    return false;
}

// The patterns of a file dialog filter: the last "(...)" of each entry.
QStringList FilterPatterns(const QString& filter) {
    QStringList patterns;
    for (const QString& entry : filter.split(QStringLiteral(";;"))) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
        patterns.append(open < 0 ? QString() : entry.mid(open));
    }
    return patterns;
}

// Joins the menu bar titles with '|' so all the menus are compared in one string.
QString MenuTitles(MainWindow& window) {
    QStringList titles;
    for (QAction* a : window.menuBar()->actions()) titles.append(a->text());
    return titles.join(QLatin1Char('|'));
}

void Switch(MainWindow& window, Command to) {
    window.action(to)->trigger();
    // Qt posts the change to the other windows; let it arrive.
    QCoreApplication::processEvents();
}

// The core catalogue's message-box text for the given language, which is the expected wording of
// the prompts.
QString Rendered(const vantrel::Message& message, vantrel::UiLanguage language) {
    return QString::fromStdString(vantrel::MessageBoxText(message, language));
}

}  // namespace

// cleanup() puts back Chinese, clears the settings and unsets the variable, so a switch made in
// one test does not leak into the next.
class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyTextTranslated();
    void startLanguage_data();
    void startLanguage();
    void switchRetranslatesWindow();
    void filterFollowsSwitch();
    void menuChoiceIsKept();
    void promptsInBothLanguages();
    void refusalsInBothLanguages();
    void openDialogFollowsSwitch();
    void welcomePictureFollowsSwitch();
    void batchDialogInEnglish();
};

// Test mode redirects the standard locations. Together with the organization and application
// names, a default-constructed QSettings reads and writes only this scratch store, starting empty.
void LanguageTest::initTestCase() {
    // QSettings in a scratch location of Qt Test's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("vantrel-language-test"));
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-language-test"));
    QSettings().clear();
}

// Qt Test calls this after each test function, and after each data row of a data-driven one, so
// every startLanguage row starts with no variable and no saved value.
void LanguageTest::cleanup() {
    SetTextLanguage(TextLanguage::Chinese);
    QSettings().clear();
    qunsetenv("VANTREL_UI_LANG");
}

void LanguageTest::everyTextTranslated() {
    // The path of the header is given by the VANTREL_SHELL_TEXTS macro.
    QFile file(QStringLiteral(VANTREL_SHELL_TEXTS));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.readAll();
    // Every text is marked (a bare literal would escape the translation).
    static const QRegularExpression bare(QStringLiteral("constexpr const char\\*\\s*k\\w+(\\[\\])?\\s*=\\s*\""));
    const QRegularExpressionMatch unmarked = bare.match(QString::fromUtf8(header));
    QVERIFY2(!unmarked.hasMatch(), qPrintable(unmarked.captured()));
    QString error;
    const QStringList texts = MarkedTexts(header, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!texts.isEmpty());

    QTranslator english;
    // The English catalogue is loaded from the editor's embedded resources.
    QVERIFY(english.load(QStringLiteral(":/vantrel/i18n/vantrel_en.qm")));
    for (const QString& source : texts) {
        const QByteArray utf8 = source.toUtf8();
        // QTranslator::translate returns an empty string when it has no entry, so an empty result
        // means an untranslated text.
        const QString translated = english.translate(kTextContext, utf8.constData());
        const QByteArray where = source.toUtf8();
        QVERIFY2(!translated.isEmpty(), "no English for: " + where);
        QVERIFY2(Placeholders(translated) == Placeholders(source), "placeholders differ: " + where);
        QVERIFY2(HasAccelerator(translated) == HasAccelerator(source), "menu key differs: " + where);
        // Only file dialog filters contain ";;". Their patterns are what the dialog matches on, so
        // they must stay the same in both languages.
        if (source.contains(QStringLiteral(";;")))
            QVERIFY2(FilterPatterns(translated) == FilterPatterns(source), "file patterns differ: " + where);
        // Chinese stays only in the name of the Chinese language itself.
        if (source != QString::fromUtf8(text::kTextChinese))
            QVERIFY2(!HasCjk(translated), "Chinese left in: " + translated.toUtf8());
    }
}

// Precedence is option over variable over saved choice over Chinese, and letter case is ignored.
// An unknown variable is passed over with a report. An unknown saved value falls back to Chinese
// silently. An unknown option is reported, and its language is not checked.
void LanguageTest::startLanguage_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<TextLanguage>("expected");
    QTest::addColumn<bool>("badOption");
    QTest::addColumn<bool>("badVariable");
    const auto zh = TextLanguage::Chinese;
    const auto en = TextLanguage::English;
    QTest::newRow("nothing: Chinese") << "" << "" << "" << zh << false << false;
    QTest::newRow("saved choice") << "" << "" << "en" << en << false << false;
    QTest::newRow("variable over saved") << "" << "zh" << "en" << zh << false << false;
    QTest::newRow("option over variable") << "en" << "zh" << "zh" << en << false << false;
    QTest::newRow("letter case") << "EN" << "" << "" << en << false << false;
    QTest::newRow("unknown variable passed over") << "" << "fr" << "en" << en << false << true;
    QTest::newRow("unknown option reported") << "ja" << "" << "" << zh << true << false;
    QTest::newRow("unknown saved value") << "" << "" << "klingon" << zh << false << false;
}

void LanguageTest::startLanguage() {
    QFETCH(QString, option);
    QFETCH(QString, variable);
    QFETCH(QString, saved);
    QFETCH(TextLanguage, expected);
    QFETCH(bool, badOption);
    QFETCH(bool, badVariable);
    // An empty column means the variable or the saved value is absent, not set to an empty string.
    if (!variable.isEmpty()) qputenv("VANTREL_UI_LANG", variable.toUtf8());
    if (!saved.isEmpty()) QSettings().setValue(QStringLiteral("ui/language"), saved);
    const StartLanguage start = ChooseStartLanguage(option);
    if (!badOption) QCOMPARE(start.language, expected);
    QCOMPARE(!start.badOption.isEmpty(), badOption);
    QCOMPARE(!start.badVariable.isEmpty(), badVariable);
}

void LanguageTest::filterFollowsSwitch() {
    // The tree's filter matches kinds in the words shown: a switch filters again.
    Editor ed;
    QVERIFY(ed.open());
    MainWindow& w = *ed.window;
    CatalogModel* model = w.model();
    // "_图包" is the pack-kind suffix in the Chinese names.
    w.filterBox()->setText(QStringLiteral("_图包"));
    w.applyFilter();
    const int packs = model->shownEntryCount();
    // More than one pack must match, so the count carried across the switch means something.
    QVERIFY(packs > 1);
    QVERIFY(ed.select(e0::kPackRaw, 2));
    // The same kind in English words matches nothing while the texts are Chinese.
    w.filterBox()->setText(QStringLiteral("_textures"));
    w.applyFilter();
    QCOMPARE(model->shownEntryCount(), 0);

    // The filter text stays "_textures". After the switch it must show exactly the packs the
    // Chinese filter showed, so the filter was applied again.
    Switch(w, Command::EnglishText);
    QCOMPARE(model->shownEntryCount(), packs);
    // Entries are the children of the single top-level row.
    const QModelIndex root = model->index(0, 0);
    for (int row = 0; row < packs; ++row)
        QVERIFY(model->index(row, 0, root).data().toString().contains(QStringLiteral("_textures")));
    // The loaded picture is current again.
    QCOMPARE(w.tree()->currentIndex(), model->indexOf(e0::kPackRaw, 2));

    Switch(w, Command::ChineseText);
    QCOMPARE(model->shownEntryCount(), 0);
}

void LanguageTest::switchRetranslatesWindow() {
    Editor ed;
    QVERIFY(ed.open());
    QVERIFY(ed.select(e0::kPackRaw, 2));
    MainWindow& w = *ed.window;
    CatalogModel* model = w.model();
    const QModelIndex pack = model->indexOf(e0::kPackRaw, 0);
    const QModelIndex picture = model->indexOf(e0::kPackRaw, 1);
    const QString chineseMenus = MenuTitles(w);
    const QString chineseTitle = w.windowTitle();
    const QString chinesePack = model->data(pack, Qt::DisplayRole).toString();
    // Nine menus. The three without an accelerator in Chinese also have none in English, as
    // everyTextTranslated requires.
    QCOMPARE(chineseMenus, QStringLiteral("文件(&F)|操作(&V)|批量(&B)|导入方式|游戏版本|界面语言|视图(&W)|工具(&T)|帮助(&H)"));
    // The title shows the entry number and picture row 2 as frame 2 of 3.
    QCOMPARE(chineseTitle, QStringLiteral("LINKDATA0: 数据包 %1/14  帧 2/3").arg(e0::kPackRaw));
    QVERIFY(w.action(Command::ChineseText)->isChecked());

    Switch(w, Command::EnglishText);
    QCOMPARE(CurrentTextLanguage(), TextLanguage::English);
    QVERIFY(w.action(Command::EnglishText)->isChecked());
    QVERIFY(!w.action(Command::ChineseText)->isChecked());
    QCOMPARE(MenuTitles(w), QStringLiteral("&File|&Actions|&Batch|Save mode|Game version|Language|Vie&w|&Tools|&Help"));
    QCOMPARE(w.action(Command::Open)->text(), QStringLiteral("&Open..."));
    QCOMPARE(w.action(Command::Save)->statusTip(), QStringLiteral("Save all changes"));
    QCOMPARE(w.action(Command::Save)->toolTip(), QStringLiteral("Save all changes"));
    QCOMPARE(w.action(Command::About)->toolTip(), QStringLiteral("About"));
    QCOMPARE(w.action(Command::Japanese)->text(), QStringLiteral("Japanese"));
    // Every action's text and tips are scanned for leftover Chinese. The Chinese choice is the
    // only exception.
    for (int c = 0; c < static_cast<int>(Command::Count); ++c) {
        QAction* a = w.action(static_cast<Command>(c));
        if (static_cast<Command>(c) == Command::ChineseText) continue;  // named in its own language
        QVERIFY2(!HasCjk(a->text() + a->statusTip() + a->toolTip()), qPrintable(a->text()));
    }
    QCOMPARE(w.toolBar()->windowTitle(), QStringLiteral("Standard"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("idlePrompt"))->text(), QStringLiteral("Ready"));
    QCOMPARE(w.windowTitle(), QStringLiteral("LINKDATA0: entry %1/14  picture 2/3").arg(e0::kPackRaw));
    // The pack's name changes only in its kind suffix.
    QCOMPARE(model->data(pack, Qt::DisplayRole).toString(),
             QString(chinesePack).replace(QStringLiteral("_图包"), QStringLiteral("_textures")));
    QCOMPARE(model->data(picture, Qt::DisplayRole).toString(), QStringLiteral("0001_picture"));
    // The size pane of a pack's own item, and a title chosen after the switch.
    QVERIFY(ed.select(e0::kPackRaw, 0));
    QCOMPARE(w.sizePane()->text(), QStringLiteral("Pack root"));
    QCOMPARE(w.windowTitle(), QStringLiteral("LINKDATA0: entry %1/14").arg(e0::kPackRaw));
    // The size pane has a fixed width: the English texts fit it as the Chinese ones do.
    QVERIFY(ed.select(e0::kModel, 0));
    QCOMPARE(w.sizePane()->text(), QStringLiteral("Not a picture"));
    // Each size text is measured in the pane's current font, with Tr giving the English now shown,
    // against the pane's fixed contents width.
    for (const char* size : {text::kPackRootSize, text::kNotPictureSize, text::kSizePaneStart})
        QVERIFY2(w.sizePane()->fontMetrics().horizontalAdvance(Tr(size)) <= w.sizePane()->contentsRect().width(),
                 size);
    // The pack root is selected again so the Chinese size text can be checked after switching
    // back.
    QVERIFY(ed.select(e0::kPackRaw, 0));

    Switch(w, Command::ChineseText);
    QCOMPARE(CurrentTextLanguage(), TextLanguage::Chinese);
    QCOMPARE(MenuTitles(w), chineseMenus);
    QCOMPARE(w.action(Command::Open)->text(), QStringLiteral("打开(&O)"));
    QCOMPARE(w.action(Command::About)->toolTip(), QStringLiteral("关于"));
    QCOMPARE(w.toolBar()->windowTitle(), QStringLiteral("标准"));
    QCOMPARE(w.sizePane()->text(), QStringLiteral("数据包根项"));
    QCOMPARE(w.windowTitle(), QStringLiteral("LINKDATA0: 数据包 %1/14").arg(e0::kPackRaw));
    QCOMPARE(model->data(pack, Qt::DisplayRole).toString(), chinesePack);
    QCOMPARE(model->data(picture, Qt::DisplayRole).toString(), QStringLiteral("0001_图片"));

    // A switch made elsewhere reaches the window through Qt's LanguageChange.
    QVERIFY(SetTextLanguage(TextLanguage::English));
    QTRY_COMPARE(w.action(Command::Open)->text(), QStringLiteral("&Open..."));
    QVERIFY(w.action(Command::EnglishText)->isChecked());
    QCOMPARE(model->data(picture, Qt::DisplayRole).toString(), QStringLiteral("0001_picture"));
}

void LanguageTest::menuChoiceIsKept() {
    {
        // keepTextLanguage makes a menu switch write the choice to the settings. The inner scope
        // ends this window before the second part.
        MainWindow::Options options = Editor::TestOptions();
        options.keepTextLanguage = true;
        Editor ed(options);
        Switch(*ed.window, Command::EnglishText);
        QCOMPARE(QSettings().value(QStringLiteral("ui/language")).toString(), QStringLiteral("en"));
        QCOMPARE(SavedTextLanguage(), TextLanguage::English);
        // The start after a restart: the choice, unless the variable says otherwise for this run.
        QCOMPARE(ChooseStartLanguage(QString()).language, TextLanguage::English);
        // The variable overrides the saved choice for this run only. cleanup() unsets it
        // afterwards.
        qputenv("VANTREL_UI_LANG", "zh");
        QCOMPARE(ChooseStartLanguage(QString()).language, TextLanguage::Chinese);
        Switch(*ed.window, Command::ChineseText);
        QCOMPARE(SavedTextLanguage(), TextLanguage::Chinese);
    }
    // Windows told not to keep it (the tests' own) leave the settings alone.
    QSettings().clear();
    Editor ed;
    Switch(*ed.window, Command::EnglishText);
    QVERIFY(!QSettings().contains(QStringLiteral("ui/language")));
}

void LanguageTest::promptsInBothLanguages() {
    Editor ed;
    // File > Open's filter, chosen by its place in either language.
    const QString packageFile = ed.gamePath(QStringLiteral("LINKDATA0.BIN"));
    ed.prompts.opens.push_back({packageFile, 0});
    ed.window->action(Command::Open)->trigger();
    QVERIFY(ed.prompts.lastFilter.startsWith(QStringLiteral("《真雾岚纪》资源文件(*.BIN *.bin)")));
    // Right after opening, before anything is selected, the title is the tool's name alone.
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("真雾岚纪资源工具1.5"));
    Switch(*ed.window, Command::EnglishText);
    QCOMPARE(ed.window->windowTitle(), QStringLiteral("True Wulanji Resource Tool 1.5"));
    ed.prompts.opens.push_back({packageFile, 0});
    ed.window->action(Command::Open)->trigger();
    // Index 0 of the English filter is still the BIN entry, so the same queued answer opens the
    // package.
    QCOMPARE(ed.prompts.lastFilter, QStringLiteral("True Wulanji resource files (*.BIN *.bin);;"
                                                   "True Wulanji resource files (*.g1l *.G1L);;All files (*.*) (*)"));
    QVERIFY(ed.session->isOpen());

    // A picture exported with the PNG entry of the English filter is a PNG.
    QVERIFY(ed.select(e0::kPackRaw, 1));
    const QString exported = ed.scratchPath(QStringLiteral("picture"));
    // Index 3 picks the PNG entry, and ".png" is appended to the bare name.
    ed.prompts.saves.push_back({exported, 3});
    ed.window->action(Command::ExportPicture)->trigger();
    QVERIFY(ed.prompts.lastFilter.endsWith(QStringLiteral("PNG pictures (*.png)")));
    QVERIFY2(ed.prompts.messages.isEmpty(), qPrintable(ed.prompts.messages.join(QLatin1Char('\n'))));
    QVERIFY(QFile::exists(exported + QStringLiteral(".png")));

    // The package check's own closing line.
    ed.window->action(Command::CheckPackage)->trigger();
    QTRY_COMPARE(ed.prompts.messages.size(), 1);
    const QString lastLine = ed.prompts.messages.front().section(QLatin1Char('\n'), -1);
    QVERIFY2(lastLine.startsWith(QStringLiteral("Checked ")) && lastLine.contains(QStringLiteral("no damage found")),
             qPrintable(lastLine));
}

void LanguageTest::refusalsInBothLanguages() {
    // A refusal of the core, worded by its catalogue in the chosen language.
    const struct {
        TextLanguage language;
        vantrel::UiLanguage core;
    } cases[] = {{TextLanguage::Chinese, vantrel::UiLanguage::Chinese},
                 {TextLanguage::English, vantrel::UiLanguage::English}};
    for (const auto& c : cases) {
        SetTextLanguage(c.language);
        // A fresh Editor is built after each language is set, so every text comes out in that
        // language.
        Editor ed;
        // A copy of the package under another name in the scratch folder must be refused by the
        // core.
        QFile::copy(ed.gamePath(QStringLiteral("LINKDATA0.BIN")), ed.scratchPath(QStringLiteral("OTHER.BIN")));
        QVERIFY(!ed.window->openPackage(ed.scratchPath(QStringLiteral("OTHER.BIN"))));
        QCOMPARE(ed.prompts.messages, QStringList{Rendered(vantrel::Msg::NameRefused, c.core)});
        QCOMPARE(EditorSession::busyText(), Rendered(vantrel::Msg::Busy, c.core));
        // English means English words, not the Chinese text passed through.
        QCOMPARE(HasCjk(ed.prompts.messages.value(0)), c.language == TextLanguage::Chinese);
    }
    // The Chinese wording itself is unchanged.
    QCOMPARE(Rendered(vantrel::Msg::NameRefused, vantrel::UiLanguage::Chinese),
             QStringLiteral("仅支持游戏目录下的资源文件，且文件名不能更改！"));
}

void LanguageTest::openDialogFollowsSwitch() {
    Editor ed;
    QVERIFY(ed.open());
    // A dialog made after the switch is worded in English from the start...
    Switch(*ed.window, Command::EnglishText);
    QString caption;
    bool englishPicture = false;
    const QImage aboutEnglish = QImage(QStringLiteral(":/vantrel/about-en.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!aboutEnglish.isNull());
    // The About dialog is modal, so trigger() blocks inside its event loop. The zero timer fires
    // in that loop, records what the dialog shows and accepts it. Both pictures are converted to
    // RGB32 so only pixels are compared.
    QTimer::singleShot(0, [&] {
        auto* about = ed.window->findChild<QDialog*>(QStringLiteral("aboutDialog"));
        if (about == nullptr) return;
        caption = about->windowTitle();
        for (QLabel* l : about->findChildren<QLabel*>())
            englishPicture |= !l->pixmap().isNull() &&
                              l->pixmap().toImage().convertToFormat(QImage::Format_RGB32) == aboutEnglish;
        about->accept();
    });
    ed.window->action(Command::About)->trigger();
    QCOMPARE(caption, QStringLiteral("About the Wulanji Resource Tool"));
    QVERIFY(englishPicture);
    // ...and the batch progress, which stays open beside the window, follows a switch.
    BatchProgressDialog progress(ed.window.get());
    QCOMPARE(progress.startButton()->text(), QStringLiteral("Start"));
    Switch(*ed.window, Command::ChineseText);
    QTRY_COMPARE(progress.startButton()->text(), QStringLiteral("开始"));
    QCOMPARE(progress.abortButton()->text(), QStringLiteral("中止"));
    // So does the full-mode notice, shown while a rebuild runs.
    NoticeDialog notice(ed.window.get());
    QCOMPARE(notice.cancelButton()->text(), QStringLiteral("取消"));
    Switch(*ed.window, Command::EnglishText);
    QTRY_COMPARE(notice.cancelButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(notice.windowTitle(), QStringLiteral("Full mode"));
}

void LanguageTest::welcomePictureFollowsSwitch() {
    Editor ed;
    const QImage chinese = QImage(QStringLiteral(":/vantrel/welcome.png")).convertToFormat(QImage::Format_RGB32);
    const QImage english = QImage(QStringLiteral(":/vantrel/welcome-en.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!english.isNull());
    // The hint line at the bottom differs between the two.
    const QRect hint(0, 380, 600, 50);
    QVERIFY(!SamePixels(english.copy(hint), chinese.copy(hint)));
    QVERIFY(SamePixels(ed.viewPixels().copy(hint), chinese.copy(hint)));
    Switch(*ed.window, Command::EnglishText);
    QTRY_VERIFY(SamePixels(ed.viewPixels().copy(hint), english.copy(hint)));
    QCOMPARE(ed.window->view()->shows(), ContentView::Shows::Welcome);
    Switch(*ed.window, Command::ChineseText);
    QTRY_VERIFY(SamePixels(ed.viewPixels().copy(hint), chinese.copy(hint)));
}

void LanguageTest::batchDialogInEnglish() {
    Editor ed;
    QVERIFY(ed.open());
    Switch(*ed.window, Command::EnglishText);
    const QString folder = ed.scratchPath(QString());
    bool reached = false;
    // The batch dialog is modal, so it is inspected from a zero timer inside its own loop. A
    // failing check there returns only from the lambda, and `reached` proves the dialog was found.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<BatchExportDialog*>(QApplication::activeModalWidget());
        if (d == nullptr) return;
        reached = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("Batch export settings"));
        QCOMPARE(d->okButton()->text(), QStringLiteral("OK"));
        // The folder picker's title, asked through the prompts.
        ed.prompts.folders.push_back(folder);
        d->browseButton()->click();
        QCOMPARE(ed.prompts.folderTitles.back(), QStringLiteral("Folder to save the exported pictures in"));
        // The checks of OK: the core's refusal in English (whatever its wording).
        d->firstEntryEdit()->setText(QStringLiteral("99999"));
        d->lastEntryEdit()->setText(QStringLiteral("99999"));
        d->okButton()->click();
        QCOMPARE(ed.prompts.messages,
                 QStringList{Rendered(vantrel::Msg::EntryOutOfRange, vantrel::UiLanguage::English)});
        QVERIFY(d->isVisible());
        d->reject();
    });
    ed.window->action(Command::BatchExport)->trigger();
    QVERIFY(reached);
}

QTEST_MAIN(LanguageTest)
#include "test_shell_language.moc"
