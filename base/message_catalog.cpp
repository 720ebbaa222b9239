/*
 * Turns messages into Chinese or English text, using a table built from the message list with one
 * entry per catalogue code in list order. Rendering fills a code's template by replacing {n} with
 * argument n, which is rendered recursively. Text passes its literal through, and List joins its
 * arguments. Reasons lose trailing spaces, line ends and a closing stop, and Chinese box texts
 * gain a line break and a space.
 */
#include "base/message_catalog.hpp"

#include <array>

namespace vantrel {

namespace {

struct Entry {
    Msg code;
    const char* name;
    bool box;
    const char* chinese;
    const char* english;
};

constexpr Entry kEntries[] = {
#define VANTREL_MESSAGE_ENTRY(code, box, chinese, english) {Msg::code, #code, box, chinese, english},
    VANTREL_MESSAGES(VANTREL_MESSAGE_ENTRY)
#undef VANTREL_MESSAGE_ENTRY
};

const Entry* Find(Msg code) {
    const auto i = static_cast<std::size_t>(code);
    // Catalogue codes follow None, Text and List, so code 3 is kEntries[0]; those three codes, and
    // any value past the table, give null.
    if (i < 3 || i - 3 >= std::size(kEntries)) return nullptr;
    return &kEntries[i - 3];
}

void Render(const Message& m, UiLanguage language, std::string& out);

std::string Rendered(const Message& m, UiLanguage language) {
    std::string text;
    Render(m, language, text);
    // Example: as a reason, the Chinese FileMissing text loses its closing full-width mark, and an
    // English text loses a final '.' or '!'. Trailing spaces and line ends are removed first, so
    // that mark is the last thing left.
    if (m.asReason) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
        if (language == UiLanguage::English) {
            // A reason inside a longer sentence loses its closing full stop.
            if (!text.empty() && (text.back() == '.' || text.back() == '!')) text.pop_back();
        } else {
            // The full-width mark is three UTF-8 bytes, so it is compared as a string rather than
            // as one char.
            const std::string_view bang = "！";
            if (text.size() >= bang.size() && text.compare(text.size() - bang.size(), bang.size(), bang) == 0)
                text.resize(text.size() - bang.size());
        }
    }
    return text;
}

void Render(const Message& m, UiLanguage language, std::string& out) {
    switch (m.code) {
        case Msg::None: return;
        case Msg::Text: out += m.text; return;
        case Msg::List:
            // Each argument goes through Rendered, so a reason nested in a list is trimmed on its
            // own, and nothing is put between arguments.
            for (const Message& a : m.args) out += Rendered(a, language);
            return;
        default: break;
    }
    const char* pattern = MessageTemplate(m.code, language);
    // A code with no template in the requested language falls back to its Chinese template.
    if (pattern == nullptr) pattern = MessageTemplate(m.code, UiLanguage::Chinese);
    if (pattern == nullptr) return;
    for (const char* p = pattern; *p != '\0'; ++p) {
        // Only single-digit placeholders {0} to {9} are recognised; any other braces are copied as
        // they are, and a placeholder beyond the argument count renders as nothing.
        if (*p == '{' && p[1] >= '0' && p[1] <= '9' && p[2] == '}') {
            const auto n = static_cast<std::size_t>(p[1] - '0');
            if (n < m.args.size()) out += Rendered(m.args[n], language);
            p += 2;
            continue;
        }
        out += *p;
    }
}

}  // namespace

const char* MessageTemplate(Msg code, UiLanguage language) {
    const Entry* e = Find(code);
    if (e == nullptr) return nullptr;
    switch (language) {
        case UiLanguage::Chinese: return e->chinese;
        case UiLanguage::English: return e->english;
    }
    return nullptr;
}

std::string_view MessageName(Msg code) {
    switch (code) {
        case Msg::None: return "None";
        case Msg::Text: return "Text";
        case Msg::List: return "List";
        default: break;
    }
    const Entry* e = Find(code);
    return e != nullptr ? e->name : "?";
}

std::vector<Msg> AllMessageCodes() {
    std::vector<Msg> codes;
    for (const Entry& e : kEntries) codes.push_back(e.code);
    return codes;
}

std::string MessageText(const Message& message, UiLanguage language) { return Rendered(message, language); }

std::string MessageBoxText(const Message& message, UiLanguage language) {
    std::string text = Rendered(message, language);
    // The closing line break and space belong to the Chinese boxes alone.
    const Entry* e = Find(message.code);
    // Only codes with a table entry can carry the box flag, so None, Text and List never gain the
    // line break, and reasons are left as they are.
    if (language == UiLanguage::Chinese && e != nullptr && e->box && !message.asReason) text += "\n ";
    return text;
}

bool ParseUiLanguage(std::string_view text, UiLanguage& language) {
    if (text == "zh") {
        language = UiLanguage::Chinese;
        return true;
    }
    if (text == "en") {
        language = UiLanguage::English;
        return true;
    }
    return false;
}

bool HasCjkCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t c = lead;
        // The lead byte gives the sequence length and its payload bits, and each continuation byte
        // adds six more bits. For example, E4 B8 AD gives 4, then 0x138, then 0x4E2D, which falls
        // inside the first range below.
        if (lead >= 0xF0) length = 4, c = lead & 0x07u;
        else if (lead >= 0xE0) length = 3, c = lead & 0x0Fu;
        else if (lead >= 0xC0) length = 2, c = lead & 0x1Fu;
        // A sequence cut short by the end of the text ends the scan with false.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        // CJK radicals, punctuation, kana and ideographs; compatibility
        // ideographs; full-width forms; the supplementary ideographs.
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
            (c >= 0x20000 && c <= 0x3FFFF))
            return true;
        i += length;
    }
    return false;
}

}  // namespace vantrel
