#pragma once
// Private-profile (INI) files: [section] lines and key=value lines. Section and key names are
// compared without letter case; the first occurrence counts. The file may be
// UTF-8 (with or without BOM) or UTF-16LE with BOM; a write keeps its encoding,
// every line's own line end and every line but the one it changes. Lines end
// at a line feed; the one CR before it belongs to the line end, any other CR
// to the line's text, for reading and writing alike.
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
    // Refused (false, nothing changed) when the names or the value could not
    // be read back as given: line breaks, a section holding ']', a key holding
    // '=' or starting with '[' or ';', blanks or quotes around a name or value.
    bool Set(const std::string& section, const std::string& key, const std::string& value);

    std::vector<std::uint8_t> Serialize() const;

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16LeBom };
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\n", "\r\n", or empty for a last line without one
    };
    void Reindex();

    std::vector<Line> lines_;
    // lower-cased "section\nkey" -> line of its first occurrence
    std::unordered_map<std::string, std::size_t> keys_;
    // lower-cased section -> line of its first header, and its last key line
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> sections_;
    Encoding encoding_ = Encoding::Utf8;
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
