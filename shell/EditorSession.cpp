/*
 * Adapts the core editing session to Qt for the widgets. Paths and texts are converted from
 * QString, and each core Outcome becomes a Result whose text follows the language of the editor's
 * words. Tree nodes are raw pointers into the session's catalog: the root item is the catalog
 * itself, and entries are elements of its entries vector. Picture and check jobs capture their own
 * copies or shared pointers, so they can run on another thread. Saves and batches go in three
 * steps: begin and finish use the session, and run uses only the task's Job.
 */
#include "shell/EditorSession.hpp"

#include <vector>

#include "base/file_io.hpp"
#include "base/message_catalog.hpp"
#include "batch/batch.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "package/package.hpp"
#include "package/save.hpp"
#include "package/verify.hpp"
#include "session/catalog.hpp"
#include "session/data_block.hpp"
#include "session/entry.hpp"
#include "session/model_commands.hpp"
#include "session/picture_export.hpp"
#include "session/picture_import.hpp"
#include "session/save_commands.hpp"
#include "session/session.hpp"
#include "session/settings.hpp"
#include "session/sound_stream.hpp"
#include "session/staging.hpp"
#include "shell/ShellTexts.hpp"
#include "shell/TextLanguage.hpp"
#include "shell/UiText.hpp"

namespace vantrel::shell {

// Holds the one core session that every EditorSession method reads or changes through state_.
struct EditorSession::State {
    PackageSession session;
};

// Keeps the SaveJob that BeginSave fills together with the Outcome that RunSave leaves, so
// finishSave can hand both to FinishSave; ran stays Ok until runSave stores its result.
struct SaveTask::Job {
    SaveJob job;
    Outcome ran = Outcome::Ok();
};
SaveTask::SaveTask() : job(std::make_unique<Job>()) {}
SaveTask::~SaveTask() = default;

// The import flag picks which of the two jobs runBatch runs and finishBatch settles; a begin call
// fills only one of them.
struct BatchTask::Job {
    bool import = false;
    BatchExportJob exportJob;
    BatchImportJob importJob;
    Outcome ran = Outcome::Ok();
};
BatchTask::BatchTask() : job(std::make_unique<Job>()) {}
BatchTask::~BatchTask() = default;

namespace {

// The core's messages in the language of the editor's words.
UiLanguage CoreLanguage() {
    // Every language other than English maps to the core's Chinese messages.
    return CurrentTextLanguage() == TextLanguage::English ? UiLanguage::English : UiLanguage::Chinese;
}

// Result texts use the message-box wording; progress lines and check reports use the one-line
// wording.
QString BoxText(const Message& m) { return QString::fromStdString(MessageBoxText(m, CoreLanguage())); }
QString LineText(const Message& m) { return QString::fromStdString(MessageText(m, CoreLanguage())); }

// A success gives a Result with an empty message; a failure carries the box text of the core
// message.
Result From(const Outcome& o) { return o.ok ? Result::Ok() : Result::Fail(BoxText(o.message)); }

// A tree label ("00012_图包_name", "0003_图片") with its kind part in the
// chosen language: the kind follows the digits; a name, the user's own
// words, stays as it is.
QString TranslatedLabel(const std::string& label) {
    // In Chinese the label is already worded as wanted, so it is returned as it stands.
    const QString text = QString::fromStdString(label);
    if (CurrentTextLanguage() == TextLanguage::Chinese) return text;
    const qsizetype at = text.indexOf(QLatin1Char('_'));
    // A label with no underscore, or one that starts with an underscore, has no digits part and is
    // returned unchanged.
    if (at <= 0) return text;
    // The rest begins at the underscore, so a kind suffix can only match if it also begins there;
    // the text after the match, such as a name, is kept unchanged.
    const QStringView rest = QStringView(text).mid(at);
    // The first suffix in kKindSuffixes that matches wins, so a suffix that is a prefix of a later
    // one would hide it.
    for (const char* suffix : text::kKindSuffixes) {
        const QString chinese = QString::fromUtf8(suffix);
        if (rest.startsWith(chinese))
            return text.left(at) + Tr(suffix) + rest.mid(chinese.size()).toString();
    }
    return text;
}

std::filesystem::path PathOf(const QString& text) { return PathFromText(text.toStdString()); }

BatchExportTexts TextsOf(const BatchExportFields& f) {
    return BatchExportTexts{f.firstEntry.toStdString(), f.lastEntry.toStdString(), f.folder.toStdString()};
}

BatchImportTexts TextsOf(const BatchImportFields& f) {
    BatchImportTexts t;
    t.startEntry = f.startEntry.toStdString();
    t.prefix = f.prefix.toStdString();
    t.firstNumber = f.firstNumber.toStdString();
    t.suffix = f.suffix.toStdString();
    t.lastNumber = f.lastNumber.toStdString();
    t.folder = f.folder.toStdString();
    t.exportNames = f.exportNames;
    t.fromEntry = f.fromEntry.toStdString();
    t.toEntry = f.toEntry.toStdString();
    return t;
}

// Wraps the widget's callback so that it gets the shell's BatchProgress; with no callback,
// control.progress stays empty. The abort pointer is passed on as it is.
BatchControl ControlOf(EditorSession::BatchProgressFn progress, const std::atomic<bool>* abort) {
    BatchControl control;
    if (progress)
        control.progress = [progress](const vantrel::BatchProgress& p) {
            progress(BatchProgress{p.entryNumber, p.picturesDone, p.picturesTotal, p.entriesDone, p.entriesTotal});
        };
    control.abort = abort;
    return control;
}

// Nodes: the catalog itself for the root item, its entries for the entry
// items. Sub-items have no node of their own: they are a row below an entry.
const CatalogEntry* Entry(EditorSession::Node node) { return static_cast<const CatalogEntry*>(node); }

// The raster as a 32-bit image without copying it: BGRA bytes read as
// 0xAARRGGBB words are Qt's RGB32 layout, whose alpha byte plays no part.
QImage ImageOf(PictureRaster raster) {
    const std::uint32_t w = raster.width;
    const std::uint32_t h = raster.height;
    // A zero size, or fewer bytes than w*h*4, gives a null image; for example, 2x2 needs 16 bytes.
    if (w == 0 || h == 0 || raster.pixels.size() < static_cast<std::size_t>(w) * h * 4) return QImage();
    // With any alpha below 255 the picture keeps its alpha (shown when the
    // view is asked to); otherwise it is opaque.
    bool alpha = false;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    // Reads only byte 3 of each 4-byte pixel and stops at the first alpha below 255.
    for (std::size_t i = 3; i < bytes && !alpha; i += 4) alpha = raster.pixels[i] != 0xFF;
    // The pixels move into a heap vector that the image's cleanup function deletes when the last
    // copy of the QImage lets go, so the buffer stays alive without a copy.
    auto* owned = new std::vector<std::uint8_t>(std::move(raster.pixels));
    return QImage(
        owned->data(), static_cast<int>(w), static_cast<int>(h), static_cast<qsizetype>(w) * 4,
        alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
        [](void* p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
}

}  // namespace

EditorSession::EditorSession() : state_(std::make_unique<State>()) {}
EditorSession::~EditorSession() = default;

void EditorSession::setToolsFolder(const QString& folder) { SetToolsFolder(state_->session, PathOf(folder)); }
void EditorSession::startUp(const QString& explicitTables, const QString& exeFolder) {
    TableSearch search;
    // An empty text becomes an empty path, which the search gets as its explicit folder.
    search.explicitFolder = explicitTables.isEmpty() ? std::filesystem::path() : PathOf(explicitTables);
    search.exeFolder = PathOf(exeFolder);
    StartSession(state_->session, search, true);
}
QString EditorSession::toolsFolder() const {
    return QString::fromStdString(PathText(state_->session.settings.tablesFolder));
}
void EditorSession::loadSettings() { LoadSettings(state_->session); }

int EditorSession::packMode() const { return state_->session.settings.packMode; }
int EditorSession::language() const { return state_->session.settings.language; }
void EditorSession::setPackMode(int mode) { SetPackMode(state_->session, mode); }
void EditorSession::setLanguage(int language) { SetLanguage(state_->session, language); }

bool EditorSession::isPackageFileName(const QString& fileName) {
    // A negative class from ClassifyPackageName means the name is not a package name.
    return ClassifyPackageName(fileName.toStdString()) >= 0;
}

Result EditorSession::open(const QString& path) { return From(OpenPackage(state_->session, PathOf(path))); }

void EditorSession::reset() {
    // The tree goes with the package: nothing of the old one stays selectable.
    ResetView(state_->session);
}

bool EditorSession::isOpen() const {
    const PackageSession& s = state_->session;
    // Both the built catalog and an open package are needed before the tree and the commands count
    // as open.
    return s.catalog.built && s.isOpen();
}
bool EditorSession::isMusicLink() const { return state_->session.isMusicLink(); }
QString EditorSession::packageFileName() const {
    const auto& p = state_->session.package;
    return p ? QString::fromStdString(p->fileName) : QString();
}
QString EditorSession::packagePath() const {
    const auto& p = state_->session.package;
    return p ? QString::fromStdString(PathText(p->path)) : QString();
}
std::uint32_t EditorSession::entryCount() const { return state_->session.openEntryCount(); }

EditorSession::Node EditorSession::rootNode() const {
    const EntryCatalog& c = state_->session.catalog;
    // The root node is the catalog's own address, so every tree method gives empty answers until a
    // catalog is built.
    return c.built ? &c : nullptr;
}

int EditorSession::childCount(Node node) const {
    if (node == nullptr) return 0;
    // Below the root, the rows are the catalog's entries; below an entry, its child count gives
    // the sub-item rows.
    if (node == rootNode()) return static_cast<int>(state_->session.catalog.entries.size());
    return static_cast<int>(Entry(node)->childCount());
}

EditorSession::Node EditorSession::child(Node parent, int row) const {
    const auto& entries = state_->session.catalog.entries;
    // Only the root has node children; an entry's rows are sub-items without nodes, so they and
    // out-of-range rows give null.
    if (parent == nullptr || parent != rootNode()) return nullptr;
    return row >= 0 && static_cast<std::size_t>(row) < entries.size() ? &entries[static_cast<std::size_t>(row)]
                                                                       : nullptr;
}

int EditorSession::entryRow(Node entry) const {
    // Pointer difference into the entries vector; it is meaningful only for a node that child()
    // returned from the current catalog.
    return static_cast<int>(Entry(entry) - state_->session.catalog.entries.data());
}

QString EditorSession::label(Node node) const {
    if (node == nullptr) return {};
    if (node == rootNode()) return QString::fromStdString(state_->session.catalog.rootLabel);
    return TranslatedLabel(Entry(node)->label);
}

QString EditorSession::labelAt(Node parent, int row) const {
    if (parent == nullptr) return {};
    if (parent == rootNode()) return label(child(parent, row));
    // Rows are zero-based and sub-item numbers one-based: row 0 labels sub-item 1.
    return TranslatedLabel(SubItemLabel(*Entry(parent), static_cast<std::uint32_t>(row) + 1));
}

bool EditorSession::expandedAtStart(Node node) const {
    if (node == nullptr) return false;
    if (node == rootNode()) return state_->session.catalog.rootExpanded;
    return Entry(node)->expanded;
}

EditorSession::ItemNumbers EditorSession::numbersOf(Node parent, int row) const {
    // A null parent or a row outside childCount gives {0, 0}, which selects nothing.
    if (parent == nullptr || row < 0 || row >= childCount(parent)) return {};
    // The entry's value is zero-based; adding 1 gives the entry number, and sub-item 0 means the
    // entry itself. Under an entry whose value is 11, row 2 gives {12, 3}.
    if (parent == rootNode()) return {Entry(child(parent, row))->value + 1, 0};
    return {Entry(parent)->value + 1, static_cast<std::uint32_t>(row) + 1};
}

Result EditorSession::select(std::uint32_t entry, std::uint32_t subItem) {
    return From(SelectItem(state_->session, entry, subItem));
}
Result EditorSession::reload() { return From(LoadCurrentEntry(state_->session)); }
bool EditorSession::busy() const { return state_->session.busy; }
QString EditorSession::busyText() { return BoxText(Msg::Busy); }
std::uint32_t EditorSession::currentEntry() const { return state_->session.currentEntryNumber; }
std::uint32_t EditorSession::currentSubItem() const { return state_->session.currentSubItemNumber; }
std::uint32_t EditorSession::subItemCount() const { return state_->session.current.subItemCount; }
ContentKind EditorSession::kind() const {
    // The conversion goes through int, so the core's kind values must match the shell's
    // ContentKind numbers.
    return static_cast<ContentKind>(static_cast<int>(state_->session.current.kind));
}
bool EditorSession::entryLoaded() const { return state_->session.current.loaded; }

CommandFlags EditorSession::flags() const {
    const PackageSession& s = state_->session;
    const vantrel::CommandFlags& f = s.flags;
    // The core flags are copied field by field in the same order as the shell's CommandFlags.
    return CommandFlags{f.dataEnabled,        f.pictureEnabled, f.modelEnabled, f.soundExportEnabled,
                        f.soundImportEnabled, f.saveEnabled,    f.undoEnabled};
}

// The titles as the core words them (EntryTitle, PictureTitle), from the
// editor's own texts so that they follow the chosen language.
QString EditorSession::entryTitle() const {
    const PackageSession& s = state_->session;
    // With no package, the section is empty, but the title is still built with the current entry
    // number and the open entry count.
    const QString section = s.package ? QString::fromStdString(NameSection(s.package->fileName)) : QString();
    return Tr(text::kEntryTitle)
        .arg(section, QString::number(s.currentEntryNumber), QString::number(s.openEntryCount()));
}
QString EditorSession::pictureTitle() const {
    const PackageSession& s = state_->session;
    // The picture title embeds the whole entry title as its first argument, then the sub-item
    // number and the count.
    return Tr(text::kPictureTitle)
        .arg(entryTitle(), QString::number(s.currentSubItemNumber), QString::number(s.current.subItemCount));
}
QString EditorSession::pictureSizeText() const {
    const std::string& size = state_->session.pictureSizeText;
    // The core's two marker texts are replaced by their translations; any other size text is shown
    // as it is.
    if (size == kPackRootText) return Tr(text::kPackRootSize);
    if (size == kNotPictureText) return Tr(text::kNotPictureSize);
    return QString::fromStdString(size);
}
QString EditorSession::appTitle() { return Tr(text::kStartTitle); }
QString EditorSession::openedAppTitle() { return Tr(text::kOpenedTitle); }

std::optional<PictureJob> EditorSession::pictureJob() const {
    const PackageSession& s = state_->session;
    const CurrentEntry& e = s.current;
    const std::uint32_t p = s.currentSubItemNumber;
    // Nothing is returned unless a texture pack is loaded and the sub-item is between 1 and
    // subItemCount; sub-item 0 is the pack itself.
    if (!e.loaded || e.kind != vantrel::ContentKind::TexturePack || p == 0 || p > e.subItemCount) return std::nullopt;
    const auto header = LocatePicture(e.bytes.data(), e.size, e.subItemOffsets, p);
    if (!header) return std::nullopt;
    PictureJob job;
    job.width = header->width;
    job.height = header->height;
    // A staged replacement is preferred over the pack's bytes, so the view shows what a save would
    // write.
    if (const StagedPictureSlot* slot = FindStagedPicture(s, s.currentEntryNumber, p)) {
        // The staged picture never changes: share it with the worker.
        std::shared_ptr<const PictureRaster> raster = slot->picture;
        // Each decode copies the shared raster, because ImageOf takes its raster by value and
        // moves the pixels out.
        job.decode = [raster] { return ImageOf(PictureRaster(*raster)); };
    } else {
        // Copies the entry bytes only up to the end of the top-level pixels, clamped to the entry
        // size, so the worker holds its own buffer and not the session's.
        const std::size_t needed = static_cast<std::size_t>(header->pixelOffset + TopLevelSize(*header));
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
            e.bytes.begin(), e.bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(needed, e.size)));
        // The header is captured by value for the same reason.
        const PictureHeader h = *header;
        job.decode = [bytes, h] {
            auto raster = DecodePicture(bytes->data(), bytes->size(), h);
            if (!raster) return QImage();
            return ImageOf(std::move(*raster));
        };
    }
    return job;
}

int EditorSession::pendingCount() const {
    int n = 0;
    // Staging slots whose entry number is 0 count as empty; each used entry slot and picture slot
    // adds one.
    for (const auto& slot : state_->session.staging.entries) n += slot.entryNumber != 0 ? 1 : 0;
    for (const auto& slot : state_->session.staging.pictures) n += slot.entryNumber != 0 ? 1 : 0;
    return n;
}

bool EditorSession::isPending(std::uint32_t entry, std::uint32_t subItem) const {
    // Sub-item 0 asks about a staged replacement of the entry itself, not of its pictures.
    if (subItem == 0) return FindStagedEntry(state_->session, entry) != nullptr;
    return FindStagedPicture(state_->session, entry, subItem) != nullptr;
}

bool EditorSession::entryHasPending(std::uint32_t entry) const {
    if (FindStagedEntry(state_->session, entry) != nullptr) return true;
    for (const auto& slot : state_->session.staging.pictures)
        if (slot.entryNumber == entry) return true;
    return false;
}

Result EditorSession::exportPicture(const QString& path, PictureFormat format) {
    // Dds and Png map directly; every other format is written as BMP.
    const PictureFileKind kind = format == PictureFormat::Dds   ? PictureFileKind::Dds
                                 : format == PictureFormat::Png ? PictureFileKind::Png
                                                                : PictureFileKind::Bmp;
    // Exports use the current sub-item, while imports also pass the current entry number.
    return From(ExportPicture(state_->session, state_->session.currentSubItemNumber, PathOf(path), kind));
}

Result EditorSession::importPicture(const QString& path) {
    PackageSession& s = state_->session;
    return From(ImportPicture(s, s.currentEntryNumber, s.currentSubItemNumber, PathOf(path)));
}

QString EditorSession::exportFileName(std::uint32_t entry, std::uint32_t subItem, const QString& extension) {
    QString stem;
    if (subItem != 0) {
        // The batch export's name is reused without its extension: only text after a dot that is
        // not the first character is cut.
        stem = QString::fromStdString(BatchExportFileName(entry, subItem));
        const auto dot = stem.lastIndexOf(QLatin1Char('.'));
        if (dot > 0) stem.truncate(dot);
    } else {
        // The entry alone is its number padded to five digits: entry 12 with "dds" gives
        // "00012.dds", and an empty extension gives "00012".
        stem = QStringLiteral("%1").arg(entry, 5, 10, QLatin1Char('0'));
    }
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

Result EditorSession::exportData(const QString& path) { return From(ExportDataBlock(state_->session, PathOf(path))); }

Result EditorSession::importData(const QString& path) {
    PackageSession& s = state_->session;
    return From(ImportDataBlock(s, s.currentEntryNumber, PathOf(path)));
}

Result EditorSession::exportModel(const QString& path) { return From(ExportModel(state_->session, PathOf(path))); }

Result EditorSession::importModel(const QString& path) {
    PackageSession& s = state_->session;
    return From(ImportModel(s, s.currentEntryNumber, PathOf(path)));
}

Result EditorSession::exportSound(const QString& path) {
    return From(ExportSoundStream(state_->session, state_->session.currentSubItemNumber, PathOf(path)));
}

Result EditorSession::importSound(const QString& path) {
    PackageSession& s = state_->session;
    return From(ImportSound(s, s.currentEntryNumber, s.currentSubItemNumber, PathOf(path)));
}

void EditorSession::undo() { UndoSelected(state_->session); }

QString EditorSession::withDefaultExtension(const QString& path, const QString& extension) {
    return QString::fromStdString(PathText(WithDefaultExtension(PathOf(path), extension.toStdString())));
}

std::function<EditorSession::CheckResult(EditorSession::CheckProgress)> EditorSession::checkJob() const {
    // The package reference is captured by value, so the job checks the package as it was opened,
    // even if the session opens or saves another one meanwhile.
    const PackageRef package = state_->session.package;
    if (!package) return {};
    return [package](CheckProgress progress) {
        VerifyReport report;
        if (package->isMusicLink()) {
            // A music link is verified from its path alone; other packages are verified through
            // their index records and type table.
            report = VerifyMusicLink(package->path);
        } else {
            VerifyInput input;
            input.packagePath = package->path;
            // The package's records are the entryCount index records starting at its firstIndex
            // slot.
            input.records = std::span<const IndexRecord>(package->indexTable)
                                .subspan(package->firstIndex[package->packageNumber], package->entryCount);
            input.typeTable = package->typeTableBytes;
            report = VerifyPackage(input, 0, std::move(progress));
        }
        CheckResult result;
        result.clean = report.Clean();
        QString text;
        int shown = 0;
        for (const VerifyFinding& f : report.findings) {
            // At most 40 findings are listed; the 41st adds one line with the rest instead. For
            // example, 55 findings give 40 lines plus a line for the other 15.
            if (++shown > 40) {
                text += Tr(text::kCheckMore).arg(report.findings.size() - 40) + QLatin1Char('\n');
                break;
            }
            // Entry number 0 marks a finding about the whole package; other findings name their
            // entry padded to five digits.
            const QString where = f.entryNumber == 0 ? Tr(text::kCheckPackage)
                                                      : Tr(text::kCheckEntry).arg(f.entryNumber, 5, 10, QLatin1Char('0'));
            text += where + Tr(f.damaged ? text::kCheckDamaged : text::kCheckRemark) +
                    LineText(f.message) + QLatin1Char('\n');
        }
        // The closing line gives entries and remarks when the report is clean, otherwise entries
        // and damaged entries.
        text += report.Clean() ? Tr(text::kCheckClean).arg(report.entries).arg(report.remarks)
                               : Tr(text::kCheckDamage).arg(report.entries).arg(report.damagedEntries);
        result.summary = text;
        return result;
    };
}

// Only pack mode 1 on a package that is not a music link rebuilds the whole package.
bool EditorSession::nextSaveIsRepack() const { return state_->session.settings.packMode == 1 && !isMusicLink(); }

Result EditorSession::beginSave(std::unique_ptr<SaveTask>& task, Progress progress, const std::atomic<bool>* cancel) {
    // The task is built first but handed to the caller only when BeginSave succeeds; on failure,
    // the caller's task is left as it was.
    auto made = std::make_unique<SaveTask>();
    SaveOptions options;
    if (progress)
        options.progress = [progress](const Message& t, std::uint64_t done, std::uint64_t total) {
            // Progress messages are worded in the language chosen at the moment of each call,
            // which is why isLastCancellableStep accepts both languages.
            progress(LineText(t), done, total);
        };
    options.cancel = cancel;
    const Outcome begun = BeginSave(state_->session, options, made->job->job);
    if (!begun) return From(begun);
    task = std::move(made);
    return Result::Ok();
}

Result EditorSession::runSave(SaveTask& task) {
    // The outcome is kept in the job because finishSave passes this stored Outcome to FinishSave,
    // not the Result it is given.
    task.job->ran = RunSave(task.job->job);
    return From(task.job->ran);
}

Result EditorSession::finishSave(SaveTask& task, const Result&) {
    return From(FinishSave(state_->session, task.job->job, task.job->ran));
}

Result EditorSession::checkBatchExport(const BatchExportFields& fields) const {
    BatchExportRequest request;
    // Parsing the field texts comes first, so malformed numbers or folders are refused before the
    // package state is looked at.
    if (Outcome o = ParseBatchExportTexts(TextsOf(fields), request); !o) return From(o);
    const PackageSession& s = state_->session;
    if (!s.isOpen()) return From(Outcome::Fail(Msg::NoPackageOpen));
    // Only the first entry is checked against the open package's entry count, which runs from 1 to
    // openEntryCount.
    if (request.firstEntry < 1 || request.firstEntry > s.openEntryCount())
        return From(Outcome::Fail(Msg::EntryOutOfRange));
    return Result::Ok();
}

Result EditorSession::checkBatchImport(const BatchImportFields& fields) const {
    BatchImportRequest request;
    if (Outcome o = ParseBatchImportTexts(TextsOf(fields), request); !o) return From(o);
    const PackageSession& s = state_->session;
    if (!s.isOpen()) return From(Outcome::Fail(Msg::NoPackageOpen));
    const std::uint32_t first =
        request.naming == BatchImportNaming::Rule ? request.startEntry : request.fromEntry;
    if (first < 1 || first > s.openEntryCount()) return From(Outcome::Fail(Msg::EntryOutOfRange));
    // A batch import is refused while any replacement is staged.
    if (AnythingStaged(s)) return From(Outcome::Fail(Msg::BatchStagedPending));
    return Result::Ok();
}

Result EditorSession::beginBatchExport(const BatchExportFields& fields, std::unique_ptr<BatchTask>& task,
                                       BatchProgressFn progress, const std::atomic<bool>* abort) {
    BatchExportRequest request;
    if (Outcome o = ParseBatchExportTexts(TextsOf(fields), request); !o) return From(o);
    auto made = std::make_unique<BatchTask>();
    // The progress callback and the abort flag go to the core together as one BatchControl.
    const Outcome begun =
        BeginBatchExport(state_->session, request, ControlOf(std::move(progress), abort), made->job->exportJob);
    if (!begun) return From(begun);
    task = std::move(made);
    return Result::Ok();
}

Result EditorSession::beginBatchImport(const BatchImportFields& fields, std::unique_ptr<BatchTask>& task,
                                       BatchProgressFn progress, const std::atomic<bool>* abort,
                                       Progress saveProgress) {
    BatchImportRequest request;
    if (Outcome o = ParseBatchImportTexts(TextsOf(fields), request); !o) return From(o);
    auto made = std::make_unique<BatchTask>();
    // The import flag is set before the core starts, so runBatch and finishBatch take the import
    // path for this task.
    made->job->import = true;
    BatchControl control = ControlOf(std::move(progress), abort);
    // The closing save's progress is wrapped like a save's, and only when a callback is given.
    if (saveProgress)
        control.saveProgress = [saveProgress](const Message& t, std::uint64_t done, std::uint64_t total) {
            saveProgress(LineText(t), done, total);
        };
    const Outcome begun = BeginBatchImport(state_->session, request, control, made->job->importJob);
    if (!begun) return From(begun);
    task = std::move(made);
    return Result::Ok();
}

void EditorSession::runBatch(BatchTask& task) {
    BatchTask::Job& j = *task.job;
    // Runs only the job chosen at begin, touching neither the session nor the other job.
    j.ran = j.import ? RunBatchImport(j.importJob) : RunBatchExport(j.exportJob);
}

QString EditorSession::finishBatch(BatchTask& task) {
    BatchTask::Job& j = *task.job;
    // For an export, the run's outcome stands as the end result; for an import,
    // FinishBatchImport's outcome replaces it.
    Outcome end = j.ran;
    Message summary;
    if (j.import) {
        end = FinishBatchImport(state_->session, j.importJob, j.ran);
        summary = BatchImportSummary(j.importJob.result);
    } else {
        summary = BatchExportSummary(j.exportJob.result);
    }
    // The counts are always returned; after a failure, the failure's line comes first, followed by
    // a newline and the counts.
    const QString counts = LineText(summary);
    if (end.ok) return counts;
    return LineText(end.message) + QLatin1Char('\n') + counts;
}

bool EditorSession::isImport(const BatchTask& task) { return task.job->import; }

// Compares the text with the ProgressFixOffsets message worded in Chinese and then in English.
bool EditorSession::isLastCancellableStep(const QString& progressText) {
    // In either language: the words may have been switched while the save ran.
    for (const UiLanguage language : {UiLanguage::Chinese, UiLanguage::English})
        if (progressText == QString::fromStdString(MessageText(Msg::ProgressFixOffsets, language))) return true;
    return false;
}

}  // namespace vantrel::shell
