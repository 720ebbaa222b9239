#include "base/message_catalog.hpp"

#include <array>

namespace vantrel {

namespace {

struct Entry {
    Msg code;
    const char* name;
    bool box;
    const char* chinese;
};

constexpr Entry kEntries[] = {
#define VANTREL_MESSAGE_ENTRY(code, box, text) {Msg::code, #code, box, text},
    VANTREL_MESSAGES(VANTREL_MESSAGE_ENTRY)
#undef VANTREL_MESSAGE_ENTRY
};

const Entry* Find(Msg code) {
    const auto i = static_cast<std::size_t>(code);
    if (i < 3 || i - 3 >= std::size(kEntries)) return nullptr;
    return &kEntries[i - 3];
}

void Render(const Message& m, UiLanguage language, std::string& out);

std::string Rendered(const Message& m, UiLanguage language) {
    std::string text;
    Render(m, language, text);
    if (m.asReason) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
        const std::string_view bang = "！";
        if (text.size() >= bang.size() && text.compare(text.size() - bang.size(), bang.size(), bang) == 0)
            text.resize(text.size() - bang.size());
    }
    return text;
}

void Render(const Message& m, UiLanguage language, std::string& out) {
    switch (m.code) {
        case Msg::None: return;
        case Msg::Text: out += m.text; return;
        case Msg::List:
            for (const Message& a : m.args) out += Rendered(a, language);
            return;
        default: break;
    }
    const char* pattern = MessageTemplate(m.code, language);
    if (pattern == nullptr) pattern = MessageTemplate(m.code, UiLanguage::Chinese);
    if (pattern == nullptr) return;
    for (const char* p = pattern; *p != '\0'; ++p) {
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
        case UiLanguage::English: return nullptr;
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
    const Entry* e = Find(message.code);
    if (e != nullptr && e->box && !message.asReason) text += "\n ";
    return text;
}

}  // namespace vantrel
