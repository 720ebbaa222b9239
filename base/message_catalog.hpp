#pragma once
// The one place where messages become text. Chinese is the default and the
// editor's own wording; English stands beside it.
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.hpp"

namespace vantrel {

enum class UiLanguage { Chinese, English };

// "zh" or "en" as a language; false for anything else.
bool ParseUiLanguage(std::string_view text, UiLanguage& language);

// True when the UTF-8 text holds a Chinese or Japanese character or CJK
// punctuation (full-width forms included).
bool HasCjkCharacter(std::string_view text);

// The code's text with {n} placeholders, or null for codes without one
// (None, Text, List).
const char* MessageTemplate(Msg code, UiLanguage language = UiLanguage::Chinese);

// The code's name as written in the source ("StagingFull").
std::string_view MessageName(Msg code);

// Every code that has a text.
std::vector<Msg> AllMessageCodes();

// The message as a line of text: the CLI prints it and then one line end.
std::string MessageText(const Message& message, UiLanguage language = UiLanguage::Chinese);

// The message as the editor's message box shows it: MessageText followed, for
// most codes, by a line break and a space (in Chinese; English boxes end with
// the text).
std::string MessageBoxText(const Message& message, UiLanguage language = UiLanguage::Chinese);

}  // namespace vantrel
