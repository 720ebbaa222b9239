#pragma once
// Result of an operation that may be refused. Operations never show UI: a
// refusal carries a message — a code from base/messages.hpp and its
// arguments — and leaves state as it was. The message catalogue
// (base/message_catalog.hpp) turns it into text for the user.
#include <string>
#include <utility>
#include <vector>

#include "base/messages.hpp"

namespace vantrel {

// A message: a code with arguments, each of which is a message itself or, for
// code Msg::Text, a literal text (a path, a number, a name) taken as it is.
struct Message {
    Msg code = Msg::None;
    std::string text;           // Msg::Text only
    std::vector<Message> args;  // {0}, {1}, ... of the code's text
    // Shown inside a list of reasons: the text loses its closing "！".
    bool asReason = false;

    Message() = default;
    Message(Msg c) : code(c) {}  // NOLINT: a bare code is a message
    Message(Msg c, std::vector<Message> a) : code(c), args(std::move(a)) {}
    Message(std::string t) : code(Msg::Text), text(std::move(t)) {}  // NOLINT
    Message(const char* t) : code(Msg::Text), text(t) {}             // NOLINT

    bool empty() const { return code == Msg::None || (code == Msg::Text && text.empty()); }
    static Message Reason(Message inner) {
        inner.asReason = true;
        return inner;
    }
};

struct Outcome {
    bool ok = true;
    // What to tell the user. Empty for refusals that the editor passes over
    // silently (for example an accepted file name whose file is missing).
    Message message;

    static Outcome Ok() { return {}; }
    static Outcome Fail(Message m) { return Outcome{false, std::move(m)}; }
    static Outcome Fail(Msg code, std::vector<Message> args) { return Outcome{false, Message(code, std::move(args))}; }
    // A refusal with nothing to say.
    static Outcome Silent() { return Outcome{false, Message()}; }
    explicit operator bool() const { return ok; }
    Msg code() const { return message.code; }
};

}  // namespace vantrel
