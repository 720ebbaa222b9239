/*
 * Implements IniFile as a list of lines, each holding its text and its own line end, plus two
 * lookup indexes that Reindex rebuilds from scratch after Parse and after every Set. Parse decodes
 * UTF-16LE with BOM into UTF-8, or strips a UTF-8 BOM, and records which it found. Serialize
 * writes that same encoding back, while everything in between works on UTF-8 strings. Get and Set
 * look names up through the lower-cased indexes, and Set rewrites or inserts only the lines it
 * needs, so other lines keep their text and line ends.
 */
#include "base/ini.hpp"

#include <cstdio>

#include "base/file_io.hpp"
#include "base/text.hpp"

namespace vantrel {

namespace {

std::string Trim(const std::string& text) {
    // Only spaces and tabs count as blanks; a CR left in a line's text survives trimming.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Example: U+00E9 takes the two-byte branch and gives C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    // A trailing odd byte has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        char32_t unit = static_cast<char32_t>(data[i] | (data[i + 1] << 8));
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x1F600. A high surrogate with no low one after it becomes U+FFFD, and the unit after it
        // is decoded on its own; this includes a high surrogate in the last unit.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < size) {
            const char32_t low = static_cast<char32_t>(data[i + 2] | (data[i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                unit = 0xFFFD;
            }
        } else if (unit >= 0xD800 && unit < 0xE000) {
            // A lone low surrogate also becomes U+FFFD.
            unit = 0xFFFD;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed bytes give U+FFFD.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The sequence would run past the end, so the rest of the text is consumed as one U+FFFD.
    if (i + extra >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        // A byte that is not a continuation ends the sequence before it; i stops on that byte, so
        // it is decoded again as the start of the next sequence.
        if ((b & 0xC0) != 0x80) {
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Example: C3 A9 advances i by two and returns 0xE9.
    i += extra + 1;
    return cp;
}

void AppendUtf16Le(std::vector<std::uint8_t>& out, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        auto put = [&](char32_t unit) {
            out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            out.push_back(static_cast<std::uint8_t>(unit >> 8));
        };
        // Code points above 0xFFFF become a surrogate pair, so 0x1F600 gives D83D DE00; each unit
        // is written low byte first.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
}

// Any line starting with '[' counts as a header, whether or not it has a ']'.
bool IsSectionLine(const std::string& trimmed) { return !trimmed.empty() && trimmed.front() == '['; }

std::string SectionName(const std::string& trimmed) {
    const auto close = trimmed.find(']');
    // The name is the trimmed text between '[' and the first ']', or the rest of the line when
    // there is no ']'; "[ Main ]" gives "Main".
    return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

}  // namespace

std::string CutToCharacters(const std::string& utf8, std::size_t count) {
    std::size_t i = 0;
    // Each NextCodePoint step counts as one character, including a malformed byte, so the cut
    // never splits a well-formed sequence.
    for (std::size_t n = 0; n < count && i < utf8.size(); ++n) NextCodePoint(utf8, i);
    return utf8.substr(0, i);
}

IniFile IniFile::Load(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    // A missing or unreadable file gives an empty UTF-8 document without BOM, so a later write
    // creates the file in that form.
    if (!ReadWholeFile(path, bytes)) return IniFile{};
    return Parse(bytes);
}

IniFile IniFile::Parse(const std::vector<std::uint8_t>& bytes) {
    IniFile ini;
    std::string text;
    // The BOM is not kept in the text; Serialize writes it back from encoding_.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        ini.encoding_ = Encoding::Utf16LeBom;
        text = Utf16LeToUtf8(bytes.data() + 2, bytes.size() - 2);
    } else if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        ini.encoding_ = Encoding::Utf8Bom;
        text.assign(bytes.begin() + 3, bytes.end());
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    std::size_t start = 0;
    while (start < text.size()) {
        // Lines split at LF only. A text ending in LF adds no empty last line, and an empty text
        // gives no lines at all.
        std::size_t end = text.find('\n', start);
        Line line;
        if (end == std::string::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            // Only the one CR directly before the LF moves into the line end: "a\r\r\n" keeps one
            // CR in its text.
            const bool cr = end > start && text[end - 1] == '\r';
            line.text = text.substr(start, end - start - (cr ? 1 : 0));
            line.end = cr ? "\r\n" : "\n";
            start = end + 1;
        }
        ini.lines_.push_back(std::move(line));
    }
    ini.Reindex();
    return ini;
}

void IniFile::Reindex() {
    keys_.clear();
    sections_.clear();
    std::string current;
    bool inSection = false;
    bool firstBlock = false;  // new keys go behind the last key of a section's first block
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string trimmed = Trim(lines_[i].text);
        if (IsSectionLine(trimmed)) {
            current = AsciiLower(SectionName(trimmed));
            inSection = true;
            // try_emplace records only a section's first header. A repeated header sets firstBlock
            // false, so keys under it no longer move the insertion point.
            firstBlock = sections_.try_emplace(current, i, i).second;
            continue;
        }
        // Lines before any header, blank lines and ';' comments are not indexed.
        if (!inSection || trimmed.empty() || trimmed.front() == ';') continue;
        const auto eq = trimmed.find('=');
        if (eq == std::string::npos) continue;
        // Section and key are joined by a line feed, which no line can contain. try_emplace keeps
        // the first occurrence, so a duplicate key later in the file is never returned or changed.
        keys_.try_emplace(current + '\n' + AsciiLower(Trim(trimmed.substr(0, eq))), i);
        if (firstBlock) sections_[current].second = i;
    }
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
    const auto it = keys_.find(AsciiLower(section) + '\n' + AsciiLower(key));
    if (it == keys_.end()) return std::nullopt;
    const std::string trimmed = Trim(lines_[it->second].text);
    // The value is everything after the first '='. `Name = "a b" ` gives a b, while `'y"` stays as
    // it is because its quotes differ.
    std::string value = Trim(trimmed.substr(trimmed.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

namespace {

bool ReadsBackAsIs(const std::string& text) {
    // A line break or outer blanks would read back differently, since lines end at LF and Get
    // trims.
    if (text.find_first_of("\r\n") != std::string::npos || Trim(text) != text) return false;
    // Matching quotes around the text would be stripped by Get; a single quote character on its
    // own is allowed.
    return !(text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front());
}

}  // namespace

bool IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    // A key starting with '[' would be read back as a header, and one starting with ';' as a
    // comment.
    if (!ReadsBackAsIs(section) || !ReadsBackAsIs(key) || !ReadsBackAsIs(value) ||
        section.find(']') != std::string::npos || key.empty() || key.find('=') != std::string::npos ||
        key.front() == '[' || key.front() == ';')
        return false;
    // New lines take the line end of the line before them (CR LF in an empty
    // file); a last line without a line end gets one when a line follows it.
    auto insertAt = [&](std::size_t at, std::string text) {
        // CR LF is used when no earlier line has a line end, as in an empty file.
        std::string end = "\r\n";
        for (std::size_t i = at; i-- > 0;) {
            if (!lines_[i].end.empty()) {
                end = lines_[i].end;
                break;
            }
        }
        // Inserting after a last line with no line end gives that line one, and a new line that is
        // now last takes none, so the file still ends without one; "[a]\nx=1" plus k=v becomes
        // "[a]\nx=1\nk=v".
        if (at > 0 && lines_[at - 1].end.empty()) {
            lines_[at - 1].end = end;
            if (at == lines_.size()) end.clear();
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), end});
    };
    const std::string lowSection = AsciiLower(section);
    const auto keyIt = keys_.find(lowSection + '\n' + AsciiLower(key));
    if (keyIt != keys_.end()) {
        // The whole line is rewritten, so its blanks and the key's letter case follow this call,
        // while its line end stays.
        lines_[keyIt->second].text = key + "=" + value;
    } else {
        const auto secIt = sections_.find(lowSection);
        if (secIt != sections_.end()) {
            // The key goes after the last key of the section's first block, or straight after the
            // header when that block has no keys.
            insertAt(secIt->second.second + 1, key + "=" + value);
        } else {
            // A new section goes at the end of the file, with the key right after it.
            insertAt(lines_.size(), "[" + section + "]");
            insertAt(lines_.size(), key + "=" + value);
        }
    }
    // Insertions shift later line numbers, so both indexes are rebuilt.
    Reindex();
    return true;
}

std::vector<std::uint8_t> IniFile::Serialize() const {
    std::string text;
    for (const Line& line : lines_) text += line.text + line.end;
    std::vector<std::uint8_t> out;
    // The reservation covers UTF-16 output, which never exceeds twice the UTF-8 byte count, plus a
    // BOM.
    out.reserve(text.size() * 2 + 3);
    if (encoding_ == Encoding::Utf16LeBom) {
        out.push_back(0xFF);
        out.push_back(0xFE);
        // The UTF-8 text is encoded again, so a unit that did not decode on load is written as
        // U+FFFD.
        AppendUtf16Le(out, text);
        return out;
    }
    if (encoding_ == Encoding::Utf8Bom) {
        out.push_back(0xEF);
        out.push_back(0xBB);
        out.push_back(0xBF);
    }
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

std::string ReadProfileString(const IniFile& ini, const std::string& section, const std::string& key,
                              const std::string& fallback, std::size_t bufferChars) {
    const auto value = ini.Get(section, key);
    const std::string& chosen = value ? *value : fallback;
    // Example: bufferChars 4 with the value "abcdef" gives "abc", and a buffer of size zero gives
    // empty text.
    return bufferChars == 0 ? std::string() : CutToCharacters(chosen, bufferChars - 1);
}

bool WriteProfileString(const std::filesystem::path& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    IniFile ini = IniFile::Load(file);
    // A refused Set writes nothing, and the atomic replace keeps an existing file's permissions.
    if (!ini.Set(section, key, value)) return false;
    return ReplaceFileAtomically(file, ini.Serialize());
}

}  // namespace vantrel
