#pragma once
// Result of an operation that may be refused. Operations never show UI: a
// refusal carries the system's message text (UTF-8) and leaves state as it was.
#include <string>
#include <utility>

namespace vantrel {

struct Outcome {
    bool ok = true;
    // Text for the user. May be empty for refusals that the editor passes over
    // silently (for example an accepted file name whose file is missing).
    std::string message;

    static Outcome Ok() { return {}; }
    static Outcome Fail(std::string text) { return Outcome{false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace vantrel
