/*
 * Builds the tree pane's catalog for an opened package and turns a tree selection into the
 * session's current numbers. BuildCatalog labels each entry through EntryLabel, using the suffix
 * helpers for the kind and the settings file's names for the package's section. It assembles the
 * catalog in a local, so `out` changes only on success. SelectItem hands the new numbers to
 * OnEntrySelected, which loads the entry.
 */
#include "session/catalog.hpp"

#include <cstdio>

#include "base/text.hpp"
#include "session/entry.hpp"
#include "session/settings.hpp"

namespace vantrel {

const char* EntryTypeSuffix(std::uint32_t code, UiLanguage language) {
    const bool zh = language == UiLanguage::Chinese;
    switch (code) {
        case 0: return zh ? "_未知" : "_unknown";
        case 1: return zh ? "_图包" : "_textures";
        case 2: return zh ? "_模型" : "_model";
        case 3: return zh ? "_声音" : "_sound";
        case 4: return zh ? "_动作" : "_motion";
        case 5: return zh ? "_杂项" : "_misc";
        case 6: return zh ? "_音乐" : "_music";
        case 255: return zh ? "_空文件" : "_empty";
        default: return nullptr;
    }
}

const char* SubItemSuffix(std::uint32_t code, UiLanguage language) {
    const bool zh = language == UiLanguage::Chinese;
    switch (code) {
        case 1: return zh ? "_图片" : "_picture";
        case 3: return zh ? "_声音" : "_sound";
        case 6: return zh ? "_音乐" : "_music";
        default: return nullptr;
    }
}

std::string EntryLabel(std::uint32_t number, const char* suffix, const std::string* name) {
    char digits[16];
    // Zero-padded to at least five digits: 12 gives "00012", and with suffix "_model" and name
    // "hero" the label becomes "00012_model_hero".
    std::snprintf(digits, sizeof digits, "%.5u", number);
    std::string label = std::string(digits) + suffix;
    if (name != nullptr) label += "_" + *name;
    return label;
}

std::string SubItemLabel(const CatalogEntry& entry, std::uint32_t subItemNumber) {
    char number[16];
    std::snprintf(number, sizeof number, "%.4u", subItemNumber);
    return std::string(number) + (entry.childSuffix != nullptr ? entry.childSuffix : "");
}

std::string NameSection(const std::string& name) {
    // For example "pack.bin" gives "pack"; a name shorter than four characters gives an empty
    // section.
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

Outcome BuildCatalog(const Package& package, const fs::path& settingsPath, EntryCatalog& out, UiLanguage language) {
    EntryCatalog catalog;
    catalog.rootLabel = package.fileName;
    catalog.rootExpanded = true;
    const EntryNames names = EntryNames::Load(settingsPath);
    const std::string section = NameSection(package.fileName);
    auto label = [&](std::uint32_t number, const char* suffix) {
        const auto name = names.Lookup(section, number);
        // An absent name is passed as null, so the label gets no name part.
        return EntryLabel(number, suffix, name ? &*name : nullptr);
    };
    catalog.entries.reserve(package.entryCount);
    if (package.isMusicLink()) {
        // Each stream of the music link becomes a sound item with exactly one child, always
        // expanded, and no type record is read.
        for (std::uint32_t j = 0; j < package.entryCount; ++j)
            catalog.entries.push_back(CatalogEntry{label(j + 1, SubItemSuffix(3, language)), j, 1,
                                                   SubItemSuffix(6, language), true});
    } else {
        for (std::uint32_t j = 0; j < package.entryCount; ++j) {
            const auto record = ReadEntryTypeRecord(package, j);
            // One bad record fails the whole build; the caller's catalog stays as it was because
            // `out` is assigned only at the end.
            if (!record || record->subItemCount > kMaxSubItems)
                return Outcome::Fail(Msg::TypeTableDamaged, {PathText(package.typeTablePath)});
            const char* suffix = EntryTypeSuffix(record->code, language);
            // Codes without a suffix get no item, but later entries still use j + 1, so labels
            // keep the package's entry numbers, with gaps.
            if (suffix == nullptr) continue;
            CatalogEntry entry{label(j + 1, suffix), j, 0, nullptr, false};
            if (record->code == 1 || record->code == 3) {
                entry.childSuffix = SubItemSuffix(record->code, language);
                entry.subItemCount = record->subItemCount;
                // Items with one or two children start expanded; larger ones start collapsed.
                entry.expanded = record->subItemCount <= 2;
            }
            catalog.entries.push_back(std::move(entry));
        }
    }
    catalog.built = true;
    out = std::move(catalog);
    return Outcome::Ok();
}

Outcome SelectItem(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber) {
    // The busy check comes first, so a refused selection leaves the current numbers untouched.
    if (session.busy) return Outcome::Fail(Msg::Busy);
    session.currentEntryNumber = entryNumber;
    session.currentSubItemNumber = subItemNumber;
    return OnEntrySelected(session);
}

}  // namespace vantrel
