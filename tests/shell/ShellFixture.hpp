#pragma once
// What the editor's tests share: a sample game folder written by our own
// generator, scripted answers in place of every dialog, and small helpers to
// read the window's state.
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

#include "shell/EditorSession.hpp"
#include "shell/MainWindow.hpp"
#include "shell/UserPrompts.hpp"

namespace vantrel::shell::testing {

// Answers dialogs from a script and records what was asked.
class ScriptedPrompts : public UserPrompts {
public:
    void message(QWidget*, const QString& text) override { messages.append(text); }
    ChosenFile openFile(QWidget*, const QString& filter, const FileStart& start = {}) override {
        ++openAsked;
        lastFilter = filter;
        lastStart = start;
        return Next(opens);
    }
    ChosenFile saveFile(QWidget*, const QString& filter, const FileStart& start = {}) override {
        ++saveAsked;
        lastFilter = filter;
        lastStart = start;
        return Next(saves);
    }
    PendingAnswer pendingWork(QWidget*, int pendingCount) override {
        pendingAsked.push_back(pendingCount);
        if (answers.empty()) return PendingAnswer::Cancel;
        const PendingAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    QString text(QWidget*, const QString& title, const QString&) override {
        textTitles.append(title);
        if (texts.empty()) return {};
        const QString t = texts.front();
        texts.pop_front();
        return t;
    }

    QString folder(QWidget*, const QString& title, const QString& = {}) override {
        folderTitles.append(title);
        if (folders.empty()) return {};
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }

    std::deque<ChosenFile> opens;
    std::deque<QString> folders;
    QStringList folderTitles;
    std::deque<ChosenFile> saves;
    std::deque<PendingAnswer> answers;
    QStringList messages;
    std::vector<int> pendingAsked;
    int openAsked = 0;
    int saveAsked = 0;
    QString lastFilter;
    FileStart lastStart;
    std::deque<QString> texts;
    QStringList textTitles;

private:
    static ChosenFile Next(std::deque<ChosenFile>& queue) {
        if (queue.empty()) return {};
        ChosenFile f = queue.front();
        queue.pop_front();
        return f;
    }
};

// A fresh sample game in a temporary folder and an editor window on it.
class Editor {
public:
    explicit Editor(MainWindow::Options options = TestOptions());
    ~Editor();
    static MainWindow::Options TestOptions() {
        MainWindow::Options o;
        o.keepWindowState = false;
        o.rememberDialogs = false;
        o.keepTextLanguage = false;
        return o;
    }

    QString gamePath(const QString& file) const;
    QString toolsFolder() const;
    QString scratchPath(const QString& file) const;
    // Opens a package of the sample game as File > Open does.
    bool open(const QString& file = QStringLiteral("LINKDATA0.BIN"));
    // A new window and session on the same folder (as after a restart).
    void restart();
    bool select(std::uint32_t entry, std::uint32_t subItem);
    // Enabled state of the commands, in Command order, as "1"/"0" text.
    bool enabled(Command c) const;
    // What the content view shows, read back from its pixels.
    QImage viewPixels() const;
    // Waits until a running save has finished.
    bool waitForSave(int ms = 20000);

    MainWindow::Options options;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<EditorSession> session;
    std::unique_ptr<MainWindow> window;
};

// Writes a 32-bit top-down BMP.
bool WriteBmp32(const QString& path, const QImage& image);
// A picture of flat 4 x 4 blocks in colours every block format keeps exactly.
QImage BlockPattern(int width, int height, int seed);
// Compares the top-left of `shown` with `expected` pixel for pixel (RGB only).
bool SamePixels(const QImage& shown, const QImage& expected, int tolerance = 0);

}  // namespace vantrel::shell::testing
