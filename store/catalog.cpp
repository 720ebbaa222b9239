/*
 * Builds the entry tree shown for an opened file and passes a tree selection on to the entry
 * loader. BuildCatalog has two sources. For the music link it reads the stream count and gives
 * each stream one fixed child. For a package data file it walks the type table record by record,
 * names each entry from its type code, and gives picture-pack and sound entries one child per
 * sub-item. Labels join a zero-padded number, a type suffix and an optional name from the settings
 * file, looked up under a section taken from the package file name. The tree replaces
 * session.catalog only after every record was read.
 */
#include "store/catalog.hpp"

#include <cstdio>

#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"
#include "store/package.hpp"
#include "store/settings.hpp"

namespace vantrel {

namespace {

// %.4u pads to at least four digits, so child 7 becomes "0007" plus the suffix; larger numbers
// keep all their digits, and the buffer fits any 32-bit value.
std::string ChildLabel(std::uint32_t i, const char* suffix) {
    char number[16];
    std::snprintf(number, sizeof number, "%.4u", i);
    return std::string(number) + suffix;
}

}  // namespace

// The known codes get a suffix and every other code returns null, which BuildCatalog takes as the
// signal to leave that entry out of the tree.
const char* EntryTypeSuffix(std::uint32_t code) {
    switch (code) {
        case 0: return "_未知";
        case 1: return "_图包";
        case 2: return "_模型";
        case 3: return "_声音";
        case 4: return "_动作";
        case 5: return "_杂项";
        case 6: return "_音乐";
        case 255: return "_空文件";
        default: return nullptr;
    }
}

std::string EntryLabel(std::uint32_t number, const char* suffix, const std::string* name) {
    char digits[16];
    // %.5u pads to five digits, so entry 12 becomes "00012" before the suffix and optional name.
    std::snprintf(digits, sizeof digits, "%.5u", number);
    std::string label = std::string(digits) + suffix;
    if (name != nullptr) label += "_" + *name;
    return label;
}

std::string NameSection(const PackageSession& session) {
    const std::string& name = session.packageFileName;
    // Accepted names all end in a dot and three letters, so "LINKDATA0.BIN" gives "LINKDATA0"; a
    // name shorter than four characters gives an empty section.
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

Outcome BuildCatalog(PackageSession& session) {
    EntryCatalog catalog;
    catalog.root.label = session.packageFileName;
    catalog.root.expanded = true;
    // An empty settingsPath falls back to vantrel.ini beside the executable, the same default
    // OpenPackage uses.
    const fs::path settings = session.settingsPath.empty() ? session.exeFolder / "vantrel.ini" : session.settingsPath;
    const EntryNames names = EntryNames::Load(settings);
    const std::string section = NameSection(session);
    // Callers pass j + 1, so the name lookup and the label use the 1-based number the user sees,
    // while each item's value keeps the 0-based position j.
    auto label = [&](std::uint32_t number, const char* suffix) {
        const auto name = names.Lookup(section, number);
        return EntryLabel(number, suffix, name ? &*name : nullptr);
    };

    if (IsMusicLinkFile(session)) {
        // This sets session.openEntryCount to the stream count, which the loop below depends on.
        if (Outcome o = ReadMusicStreamCount(session); !o) return o;
        catalog.root.children.reserve(session.openEntryCount);
        for (std::uint32_t j = 0; j < session.openEntryCount; ++j) {
            CatalogItem stream{label(j + 1, "_声音"), j, true, {}};
            // Every stream gets exactly one child, numbered 1, so it reads "0001" plus the music
            // suffix.
            stream.children.push_back(CatalogItem{ChildLabel(1, "_音乐"), 1, false, {}});
            catalog.root.children.push_back(std::move(stream));
        }
    } else {
        const std::string damaged = std::string(msg::kTypeTableDamaged) + PathText(session.typeTablePath) + "\n ";
        catalog.root.children.reserve(session.openEntryCount);
        for (std::uint32_t j = 0; j < session.openEntryCount; ++j) {
            const auto record = ReadEntryTypeRecord(session, j);
            // A missing record or a sub-item count above kMaxSubItems aborts the whole build; the
            // partial tree is dropped and session.catalog keeps its old contents.
            if (!record || record->subItemCount > kMaxSubItems) return Outcome::Fail(damaged);
            const char* suffix = EntryTypeSuffix(record->code);
            // A skipped entry still uses up its j, so the entries after it keep their own numbers
            // and positions.
            if (suffix == nullptr) continue;
            CatalogItem entry{label(j + 1, suffix), j, false, {}};
            if (record->code == 1 || record->code == 3) {
                const char* childSuffix = record->code == 1 ? "_图片" : "_声音";
                entry.children.reserve(record->subItemCount);
                for (std::uint32_t i = 1; i <= record->subItemCount; ++i)
                    entry.children.push_back(CatalogItem{ChildLabel(i, childSuffix), i, false, {}});
                // Packs with one or two children start expanded, and packs with three or more
                // start collapsed.
                entry.expanded = record->subItemCount <= 2;
            }
            catalog.root.children.push_back(std::move(entry));
        }
    }
    catalog.built = true;
    session.catalog = std::move(catalog);
    return Outcome::Ok();
}

Outcome SelectItem(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber) {
    // A running save refuses the selection before the current numbers change, so they keep
    // matching the entry that is loaded.
    if (session.busy.load()) return Outcome::Fail(msg::kBusy);
    session.currentEntryNumber = entryNumber;
    session.currentSubItemNumber = subItemNumber;
    return OnEntrySelected(session);
}

}  // namespace vantrel
