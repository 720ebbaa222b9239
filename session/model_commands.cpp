/*
 * Exports the loaded model entry as OBJ text and imports edited positions back from OBJ. Export
 * builds the mesh groups before touching the file and streams the text through a write callback.
 * Import loads the target through ImportTarget, applies the text to a copy and stages it, and only
 * then writes it back. On any refusal it restores the previous selection.
 */
#include "session/model_commands.hpp"

#include <fstream>

#include "codecs/model_obj.hpp"
#include "session/data_block.hpp"
#include "session/entry.hpp"
#include "session/staging.hpp"

namespace vantrel {

Outcome WriteModelObj(const std::uint8_t* bytes, std::size_t size, const std::filesystem::path& path) {
    const auto groups = BuildMeshGroups(bytes, size);
    if (!groups) return Outcome::Fail(Msg::ModelDamagedExport);
    // Opened only after the mesh groups were built, so a damaged model never creates or empties
    // the file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return Outcome::Fail(Msg::ExportFailed);
    const bool written = FormatModelObj(*groups, [&file](std::string_view piece) {
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(file);
    });
    // Closing before the check catches write errors that show up only at the final flush.
    file.close();
    if (!written || !file) {
        // No half-written text is left behind.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return Outcome::Fail(Msg::ExportFailed);
    }
    return Outcome::Ok();
}

Outcome ExportModel(const PackageSession& session, const std::filesystem::path& path) {
    const CurrentEntry& entry = session.current;
    // The bytes are classified again rather than trusting entry.kind.
    if (!entry.loaded || ClassifyContent(entry.bytes.data(), entry.size) != ContentKind::Model)
        return Outcome::Fail(Msg::NotModel);
    return WriteModelObj(entry.bytes.data(), entry.size, path);
}

Outcome ImportModel(PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path) {
    // A batch import is writing into the package.
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    ImportTarget target;
    if (Outcome selected = target.Select(session, entryNumber, 0); !selected) return selected;
    const auto refuse = [&](Outcome outcome) {
        target.Restore(session);
        return outcome;
    };
    CurrentEntry& entry = session.current;
    if (ClassifyContent(entry.bytes.data(), entry.size) != ContentKind::Model) return refuse(Outcome::Fail(Msg::NotModel));
    std::vector<std::uint8_t> text;
    if (Outcome read = ReadImportFile(session, entryNumber, path, text); !read) return refuse(read);
    std::vector<std::uint8_t> updated(entry.bytes.begin(), entry.bytes.begin() + entry.size);
    if (Outcome applied = ApplyModelObj(updated, text); !applied) return refuse(applied);
    if (Outcome staged = StageWholeEntry(session, entryNumber, updated); !staged) return refuse(staged);
    // Copied over the loaded bytes from the start; entry.size stays as loaded.
    std::copy(updated.begin(), updated.end(), entry.bytes.begin());
    return Outcome::Ok();
}

}  // namespace vantrel
