#include "session/catalog.hpp"

#include <cstdio>

#include "base/text.hpp"
#include "session/entry.hpp"
#include "session/settings.hpp"

namespace vantrel {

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
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

Outcome BuildCatalog(const Package& package, const fs::path& settingsPath, EntryCatalog& out) {
    EntryCatalog catalog;
    catalog.rootLabel = package.fileName;
    catalog.rootExpanded = true;
    const EntryNames names = EntryNames::Load(settingsPath);
    const std::string section = NameSection(package.fileName);
    auto label = [&](std::uint32_t number, const char* suffix) {
        const auto name = names.Lookup(section, number);
        return EntryLabel(number, suffix, name ? &*name : nullptr);
    };
    catalog.entries.reserve(package.entryCount);
    if (package.isMusicLink()) {
        for (std::uint32_t j = 0; j < package.entryCount; ++j)
            catalog.entries.push_back(CatalogEntry{label(j + 1, "_声音"), j, 1, "_音乐", true});
    } else {
        for (std::uint32_t j = 0; j < package.entryCount; ++j) {
            const auto record = ReadEntryTypeRecord(package, j);
            if (!record || record->subItemCount > kMaxSubItems)
                return Outcome::Fail(Msg::TypeTableDamaged, {PathText(package.typeTablePath)});
            const char* suffix = EntryTypeSuffix(record->code);
            if (suffix == nullptr) continue;
            CatalogEntry entry{label(j + 1, suffix), j, 0, nullptr, false};
            if (record->code == 1 || record->code == 3) {
                entry.childSuffix = record->code == 1 ? "_图片" : "_声音";
                entry.subItemCount = record->subItemCount;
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
    if (session.busy) return Outcome::Fail(Msg::Busy);
    session.currentEntryNumber = entryNumber;
    session.currentSubItemNumber = subItemNumber;
    return OnEntrySelected(session);
}

}  // namespace vantrel
