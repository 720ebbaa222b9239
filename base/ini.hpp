#pragma once
// Private-profile (INI) files: [section] lines and key=value lines. Section and key names are
// compared without letter case; the first occurrence counts. The file may be
// UTF-8 (with or without BOM) or UTF-16LE with BOM; a write keeps its encoding,
// its line ends and every line but the one it changes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>


namespace vantrel {

class IniFile {
public:
    // An empty document when the file is missing or unreadable.
    static IniFile Load(const std::filesystem::path& path);
    static IniFile Parse(const std::vector<std::uint8_t>& bytes);

    // The value of key in section (trimmed of surrounding blanks and one pair of
    // matching quotes), or nothing when the section or key is absent.
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;

    // Sets key in section: replaces the value of the first matching key line,
    // or adds the key at the end of the section, or adds the section at the end.
    void Set(const std::string& section, const std::string& key, const std::string& value);

    std::vector<std::uint8_t> Serialize() const;

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16LeBom };
    struct Line {
        std::string text;  // without its line end
    };
    void Reindex();

    std::vector<Line> lines_;
    // lower-cased "section\nkey" -> line of its first occurrence
    std::unordered_map<std::string, std::size_t> keys_;
    // lower-cased section -> line of its first header, and its last key line
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> sections_;
    Encoding encoding_ = Encoding::Utf8;
    std::string eol_ = "\r\n";
    bool endsWithEol_ = true;
};

// Reads a value the way the platform's profile lookup does with a buffer of
// `bufferChars` characters: the default when absent, at most bufferChars - 1
// characters of it otherwise.
std::string ReadProfileString(const IniFile& ini, const std::string& section, const std::string& key,
                              const std::string& fallback, std::size_t bufferChars);

// Read-modify-write of one key; false when the file cannot be written.
bool WriteProfileString(const std::filesystem::path& file, const std::string& section, const std::string& key,
                        const std::string& value);

// Cuts UTF-8 text to at most `count` characters (code points).
std::string CutToCharacters(const std::string& utf8, std::size_t count);

}  // namespace vantrel
