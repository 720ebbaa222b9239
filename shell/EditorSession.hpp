#pragma once
// The editor's one door into the core. It owns the editing session and gives
// the widgets what they need in Qt terms: opening, the entry tree, selection
// and loading, command flags, titles, the shown picture, the imports and
// exports, undo, saving and the settings. No widget includes a core header.
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vantrel::shell {

// What an operation ended in: ok, or refused with the text for the user
// (which may be empty: the refusal is then passed over silently).
struct Result {
    bool ok = true;
    QString message;

    static Result Ok() { return {}; }
    static Result Fail(QString text) { return Result{false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

// What the loaded entry holds; the numbers choose the context menu.
enum class ContentKind { Other = 0, TexturePack = 1, Model = 2, SoundBank = 3 };

// Which commands the loaded entry and the staging allow.
struct CommandFlags {
    bool data = false;
    bool picture = false;
    bool model = false;
    bool soundExport = false;
    bool soundImport = false;
    bool save = false;
    bool undo = false;
};

// The picture to show for the current selection, decodable on any thread.
struct PictureJob {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Produces the picture as a 32-bit image: ARGB32 when any pixel has alpha
    // below 255, else RGB32; a null image when the picture cannot be decoded.
    std::function<QImage()> decode;
};

// One save in flight: what was taken from the session at its start.
class SaveTask {
public:
    SaveTask();
    ~SaveTask();
    SaveTask(const SaveTask&) = delete;
    SaveTask& operator=(const SaveTask&) = delete;
    struct Job;
    std::unique_ptr<Job> job;
};

// The texts of the batch export dialog's fields.
struct BatchExportFields {
    QString firstEntry;
    QString lastEntry;
    QString folder;
};

// The texts of the batch import dialog's fields; with `exportNames` the
// pictures are taken by the batch export's own names for the entries
// `fromEntry` to `toEntry` instead of by the naming rule.
struct BatchImportFields {
    QString startEntry;
    QString prefix;
    QString firstNumber;
    QString suffix;
    QString lastNumber;
    QString folder;
    bool exportNames = false;
    QString fromEntry;
    QString toEntry;
};

// Where a batch stands: pictures of the current entry, entries of the range.
struct BatchProgress {
    std::uint32_t entry = 0;
    std::uint32_t picturesDone = 0;
    std::uint32_t picturesTotal = 0;
    std::uint32_t entriesDone = 0;
    std::uint32_t entriesTotal = 0;
};

// One batch export or import in flight.
class BatchTask {
public:
    BatchTask();
    ~BatchTask();
    BatchTask(const BatchTask&) = delete;
    BatchTask& operator=(const BatchTask&) = delete;
    struct Job;
    std::unique_ptr<Job> job;
};

class EditorSession {
public:
    EditorSession();
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // --- start-up ---
    // The folder with the type tables, CHT/ and vantrel.ini (normally the
    // executable's folder).
    void setToolsFolder(const QString& folder);
    // The start-up rule: tables from the given folder, else beside the
    // executable, else beside the opened package, else $VANTREL_TABLES;
    // vantrel.ini beside them (or in the user's configuration folder).
    void startUp(const QString& explicitTables, const QString& exeFolder);
    QString toolsFolder() const;
    // Creates the settings file with its defaults or reads it.
    void loadSettings();

    // --- settings ---
    int packMode() const;  // 1 full repack, 0 append
    int language() const;  // 1 Japanese tables, 0 traditional-Chinese tables
    void setPackMode(int mode);
    void setLanguage(int language);

    // --- opening ---
    // True when the file name is one of the six package names.
    static bool isPackageFileName(const QString& fileName);
    Result open(const QString& path);
    // Flags off, index released, staged replacements discarded.
    void reset();
    bool isOpen() const;
    bool isMusicLink() const;
    QString packageFileName() const;
    QString packagePath() const;
    std::uint32_t entryCount() const;

    // --- the entry tree ---
    // Nodes are stable pointers into the catalog, valid until the next open.
    using Node = const void*;
    Node rootNode() const;  // null when nothing was built
    int childCount(Node node) const;
    Node child(Node parent, int row) const;
    // Row of an entry node below the root.
    int entryRow(Node entry) const;
    QString label(Node node) const;
    // The label of the item at `row` below `parent` (sub-items have no node).
    QString labelAt(Node parent, int row) const;
    bool expandedAtStart(Node node) const;
    // Entry and sub-item numbers of the item at `row` below `parent`; entry 0
    // for the root item (selecting it does nothing).
    struct ItemNumbers {
        std::uint32_t entry = 0;
        std::uint32_t subItem = 0;
    };
    ItemNumbers numbersOf(Node parent, int row) const;

    // --- selection and the loaded entry ---
    // The tree's selection: refused while a save runs; otherwise sets the
    // current numbers and loads the entry.
    Result select(std::uint32_t entry, std::uint32_t subItem);
    // Loads the current entry again.
    Result reload();
    bool busy() const;
    static QString busyText();  // what a refused selection says while a save runs
    std::uint32_t currentEntry() const;
    std::uint32_t currentSubItem() const;
    std::uint32_t subItemCount() const;
    ContentKind kind() const;
    bool entryLoaded() const;
    CommandFlags flags() const;
    // The disabled-everything state of a full repack's start.
    QString entryTitle() const;
    QString pictureTitle() const;
    QString pictureSizeText() const;
    static QString appTitle();        // after start-up and a reset
    static QString openedAppTitle();  // after File > Open
    // The picture to show (texture pack with a picture selected that exists
    // in the pack), or nothing.
    std::optional<PictureJob> pictureJob() const;

    // --- pending replacements ---
    int pendingCount() const;
    bool isPending(std::uint32_t entry, std::uint32_t subItem) const;
    bool entryHasPending(std::uint32_t entry) const;  // the entry or any of its pictures

    // --- commands ---
    enum class PictureFormat { Bmp, Dds, Png };
    Result exportPicture(const QString& path, PictureFormat format);
    Result importPicture(const QString& path);
    Result exportData(const QString& path);
    Result importData(const QString& path);
    Result exportModel(const QString& path);
    Result importModel(const QString& path);
    Result exportSound(const QString& path);
    Result importSound(const QString& path);
    void undo();
    // The path a save dialog's choice becomes: ".ext" appended unless the
    // name already ends in it (any letter case).
    static QString withDefaultExtension(const QString& path, const QString& extension);
    // The name an export of a picture (or sound stream) `subItem` of entry
    // `entry` is suggested under: the batch export's name ("00012_00003")
    // with `extension`; for the entry itself (subItem 0) its number alone.
    static QString exportFileName(std::uint32_t entry, std::uint32_t subItem, const QString& extension);

    // --- checking ---
    // The package check of the open package as a job for any thread: it reads
    // the package as opened (a save meanwhile does not disturb it). `progress`
    // is called from the worker with entries done and entries in all. Empty
    // when nothing is open.
    using CheckProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;
    struct CheckResult {
        bool clean = true;
        QString summary;  // the report, one line a finding, then the counts
    };
    std::function<CheckResult(CheckProgress)> checkJob() const;

    // --- saving ---
    // Whether the next save rebuilds the whole package (full mode on a
    // package data file).
    bool nextSaveIsRepack() const;
    using Progress = std::function<void(const QString& text, std::uint64_t done, std::uint64_t total)>;
    // Takes what is staged and marks the session busy. The task runs on any
    // thread; finishSave must follow on this thread.
    Result beginSave(std::unique_ptr<SaveTask>& task, Progress progress, const std::atomic<bool>* cancel);
    static Result runSave(SaveTask& task);
    Result finishSave(SaveTask& task, const Result& ran);
    // Progress text after which a repack can no longer be cancelled.
    static bool isLastCancellableStep(const QString& text);

    // --- batch export and import ---
    // The OK checks of the batch dialogs: the folder, the number fields,
    // the range against the open package; for the import, nothing staged.
    Result checkBatchExport(const BatchExportFields& fields) const;
    Result checkBatchImport(const BatchImportFields& fields) const;
    // Called on a worker with every step, in entry order.
    using BatchProgressFn = std::function<void(const BatchProgress&)>;
    // Checks the request against the session and takes what the worker
    // needs. An import marks the session busy until finishBatch. The task
    // runs on any thread (runBatch); finishBatch must follow on this thread.
    Result beginBatchExport(const BatchExportFields& fields, std::unique_ptr<BatchTask>& task,
                            BatchProgressFn progress, const std::atomic<bool>* abort);
    // `saveProgress` follows the closing save of the texture packs stored
    // compressed (rebuilt at the end of an import).
    Result beginBatchImport(const BatchImportFields& fields, std::unique_ptr<BatchTask>& task,
                            BatchProgressFn progress, const std::atomic<bool>* abort, Progress saveProgress = {});
    static void runBatch(BatchTask& task);
    // Settles the batch (an import installs the package as written and
    // loads the selection again) and returns the closing message: the
    // count of pictures, after a failure the failure first.
    QString finishBatch(BatchTask& task);
    static bool isImport(const BatchTask& task);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vantrel::shell
