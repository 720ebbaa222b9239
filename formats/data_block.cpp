#include "formats/data_block.hpp"

#include "store/file_io.hpp"
#include "store/messages.hpp"

namespace vantrel {

Outcome ExportDataBlock(const PackageSession& session, const std::filesystem::path& path) {
    if (!session.current.loaded) return Outcome::Fail(msg::kExportFailed);
    const auto& entry = session.current;
    if (!WriteWholeFile(path, std::span<const std::uint8_t>(entry.bytes.data(), entry.size)))
        return Outcome::Fail(msg::kExportFailed);
    return Outcome::Ok();
}

std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, const std::string& extension) {
    std::string ext = PathText(chosen.extension());
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == extension) return chosen;
    std::filesystem::path result = chosen;
    result += "." + extension;
    return result;
}

}  // namespace vantrel
