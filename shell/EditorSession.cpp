#include "shell/EditorSession.hpp"

#include <vector>

#include "formats/data_block.hpp"
#include "formats/model_obj.hpp"
#include "formats/picture_export.hpp"
#include "formats/picture_import.hpp"
#include "formats/pixel_decode.hpp"
#include "formats/sound_stream.hpp"
#include "formats/texture_pack.hpp"
#include "shell/ShellTexts.hpp"
#include "store/catalog.hpp"
#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"
#include "store/package.hpp"
#include "store/save.hpp"
#include "store/session.hpp"
#include "store/settings.hpp"
#include "store/staging.hpp"

namespace vantrel::shell {

struct EditorSession::State {
    PackageSession session;
};

struct SaveTask::Job {
    SaveJob job;
};
SaveTask::SaveTask() : job(std::make_unique<Job>()) {}
SaveTask::~SaveTask() = default;

namespace {

Result From(const Outcome& o) { return o.ok ? Result::Ok() : Result::Fail(QString::fromStdString(o.message)); }

std::filesystem::path PathOf(const QString& text) { return PathFromText(text.toStdString()); }

const CatalogItem* Item(EditorSession::Node node) { return static_cast<const CatalogItem*>(node); }

// The raster as a 32-bit image without copying it: BGRA bytes read as
// 0xAARRGGBB words are Qt's RGB32 layout, whose alpha byte plays no part.
QImage ImageOf(PictureRaster raster) {
    const std::uint32_t w = raster.width;
    const std::uint32_t h = raster.height;
    if (w == 0 || h == 0 || raster.pixels.size() < static_cast<std::size_t>(w) * h * 4) return QImage();
    auto* owned = new std::vector<std::uint8_t>(std::move(raster.pixels));
    return QImage(
        owned->data(), static_cast<int>(w), static_cast<int>(h), static_cast<qsizetype>(w) * 4, QImage::Format_RGB32,
        [](void* p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
}

}  // namespace

EditorSession::EditorSession() : state_(std::make_unique<State>()) {}
EditorSession::~EditorSession() = default;

void EditorSession::setToolsFolder(const QString& folder) { state_->session.exeFolder = PathOf(folder); }
QString EditorSession::toolsFolder() const {
    return QString::fromStdString(PathText(state_->session.exeFolder));
}
void EditorSession::loadSettings() { LoadSettings(state_->session); }

int EditorSession::packMode() const { return state_->session.packMode; }
int EditorSession::language() const { return state_->session.language; }
void EditorSession::setPackMode(int mode) { SetPackMode(state_->session, mode); }
void EditorSession::setLanguage(int language) { SetLanguage(state_->session, language); }

bool EditorSession::isPackageFileName(const QString& fileName) {
    return ClassifyPackageName(fileName.toStdString()) >= 0;
}

Result EditorSession::open(const QString& path) { return From(OpenPackage(state_->session, PathOf(path))); }

void EditorSession::reset() {
    ResetView(state_->session);
    // The tree goes with the index: nothing of the old package stays selectable.
    state_->session.catalog = EntryCatalog{};
}

bool EditorSession::isOpen() const {
    const PackageSession& s = state_->session;
    return s.catalog.built && (s.indexLoaded || IsMusicLinkFile(s));
}
bool EditorSession::isMusicLink() const { return IsMusicLinkFile(state_->session); }
QString EditorSession::packageFileName() const { return QString::fromStdString(state_->session.packageFileName); }
QString EditorSession::packagePath() const { return QString::fromStdString(PathText(state_->session.packagePath)); }
std::uint32_t EditorSession::entryCount() const { return state_->session.openEntryCount; }

EditorSession::Node EditorSession::rootNode() const {
    const EntryCatalog& c = state_->session.catalog;
    return c.built ? &c.root : nullptr;
}

int EditorSession::childCount(Node node) const {
    return node == nullptr ? 0 : static_cast<int>(Item(node)->children.size());
}

EditorSession::Node EditorSession::child(Node parent, int row) const {
    const auto& children = Item(parent)->children;
    return row >= 0 && static_cast<std::size_t>(row) < children.size() ? &children[static_cast<std::size_t>(row)]
                                                                        : nullptr;
}

int EditorSession::entryRow(Node entry) const {
    const auto& entries = state_->session.catalog.root.children;
    return static_cast<int>(Item(entry) - entries.data());
}

QString EditorSession::label(Node node) const { return QString::fromStdString(Item(node)->label); }
bool EditorSession::expandedAtStart(Node node) const { return Item(node)->expanded; }

EditorSession::ItemNumbers EditorSession::numbersOf(Node parent, int row) const {
    const CatalogItem* root = &state_->session.catalog.root;
    if (parent == nullptr) return {};
    const CatalogItem* item = Item(child(parent, row));
    if (item == nullptr) return {};
    if (parent == root) return {item->value + 1, 0};
    return {Item(parent)->value + 1, item->value};
}

Result EditorSession::select(std::uint32_t entry, std::uint32_t subItem) {
    return From(SelectItem(state_->session, entry, subItem));
}
Result EditorSession::reload() { return From(LoadCurrentEntry(state_->session)); }
bool EditorSession::busy() const { return state_->session.busy.load(); }
QString EditorSession::busyText() { return QString::fromUtf8(msg::kBusy); }
std::uint32_t EditorSession::currentEntry() const { return state_->session.currentEntryNumber; }
std::uint32_t EditorSession::currentSubItem() const { return state_->session.currentSubItemNumber; }
std::uint32_t EditorSession::subItemCount() const { return state_->session.current.subItemCount; }
ContentKind EditorSession::kind() const {
    return static_cast<ContentKind>(static_cast<int>(state_->session.current.kind));
}
bool EditorSession::entryLoaded() const { return state_->session.current.loaded; }

CommandFlags EditorSession::flags() const {
    const PackageSession& s = state_->session;
    return CommandFlags{s.dataEnabled,        s.pictureEnabled,     s.modelEnabled, s.soundExportEnabled,
                        s.soundImportEnabled, s.saveEnabled,        s.undoEnabled};
}

QString EditorSession::entryTitle() const { return QString::fromStdString(EntryTitle(state_->session)); }
QString EditorSession::pictureTitle() const { return QString::fromStdString(PictureTitle(state_->session)); }
QString EditorSession::pictureSizeText() const { return QString::fromStdString(state_->session.pictureSizeText); }
QString EditorSession::appTitle() { return QString::fromUtf8(kAppTitle); }
QString EditorSession::openedAppTitle() { return QString::fromUtf8(text::kOpenedTitle); }

std::optional<PictureJob> EditorSession::pictureJob() const {
    const PackageSession& s = state_->session;
    const CurrentEntry& e = s.current;
    const std::uint32_t p = s.currentSubItemNumber;
    if (!e.loaded || e.kind != vantrel::ContentKind::TexturePack || p == 0 || p > e.subItemCount) return std::nullopt;
    const auto header = LocatePicture(e.bytes.data(), e.size, e.subItemOffsets, p);
    if (!header) return std::nullopt;
    PictureJob job;
    job.width = header->width;
    job.height = header->height;
    if (const StagedPictureSlot* slot = FindStagedPicture(s, s.currentEntryNumber, p)) {
        auto raster = std::make_shared<const PictureRaster>(slot->raster);
        job.decode = [raster] { return ImageOf(*raster); };
    } else {
        const std::size_t needed = static_cast<std::size_t>(header->pixelOffset + TopLevelSize(*header));
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
            e.bytes.begin(), e.bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(needed, e.size)));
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
    for (const auto& slot : state_->session.staging.entries) n += slot.entryNumber != 0 ? 1 : 0;
    for (const auto& slot : state_->session.staging.pictures) n += slot.entryNumber != 0 ? 1 : 0;
    return n;
}

bool EditorSession::isPending(std::uint32_t entry, std::uint32_t subItem) const {
    if (subItem == 0) return FindStagedEntry(state_->session, entry) != nullptr;
    return FindStagedPicture(state_->session, entry, subItem) != nullptr;
}

bool EditorSession::entryHasPending(std::uint32_t entry) const {
    if (FindStagedEntry(state_->session, entry) != nullptr) return true;
    for (const auto& slot : state_->session.staging.pictures)
        if (slot.entryNumber == entry) return true;
    return false;
}

Result EditorSession::exportPicture(const QString& path, bool dds) {
    return From(ExportPicture(state_->session, state_->session.currentSubItemNumber, PathOf(path),
                              dds ? PictureFileKind::Dds : PictureFileKind::Bmp));
}

Result EditorSession::importPicture(const QString& path) {
    PackageSession& s = state_->session;
    return From(ImportPicture(s, s.currentEntryNumber, s.currentSubItemNumber, PathOf(path)));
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

bool EditorSession::nextSaveIsRepack() const { return state_->session.packMode == 1 && !isMusicLink(); }

Result EditorSession::beginSave(std::unique_ptr<SaveTask>& task, Progress progress, const std::atomic<bool>* cancel) {
    auto made = std::make_unique<SaveTask>();
    SaveOptions options;
    if (progress)
        options.progress = [progress](const std::string& t, std::uint64_t done, std::uint64_t total) {
            progress(QString::fromStdString(t), done, total);
        };
    options.cancel = cancel;
    const Outcome begun = BeginSave(state_->session, options, made->job->job);
    if (!begun) return From(begun);
    task = std::move(made);
    return Result::Ok();
}

Result EditorSession::runSave(SaveTask& task) { return From(RunSave(task.job->job)); }

Result EditorSession::finishSave(SaveTask& task, const Result& ran) {
    const Outcome outcome = ran.ok ? Outcome::Ok() : Outcome::Fail(ran.message.toStdString());
    return From(FinishSave(state_->session, task.job->job, outcome));
}

bool EditorSession::isLastCancellableStep(const QString& progressText) { return progressText == QString::fromUtf8(text::kRepackLastStep); }

}  // namespace vantrel::shell
