#pragma once
// The language of the editor's words (not the game version, which chooses
// the type tables). Held in one place for the whole process: the installed
// translation of the shell's texts and the language the core's messages are
// rendered in follow it together.
#include <QString>

#include <optional>

namespace vantrel::shell {

enum class TextLanguage { Chinese, English };

// The language the words are shown in now (Chinese until switched).
TextLanguage CurrentTextLanguage();

// Switches the words: installs or removes the embedded English translation;
// Qt then sends every widget a LanguageChange event. False when the
// translation cannot be loaded (nothing changes then).
bool SetTextLanguage(TextLanguage language);

// "zh" or "en", in any letter case; nothing for anything else.
std::optional<TextLanguage> ParseTextLanguage(const QString& code);
QString TextLanguageCode(TextLanguage language);

// The choice made in the menu, kept with QSettings (Chinese when none was made).
TextLanguage SavedTextLanguage();
void SaveTextLanguage(TextLanguage language);

// Where the language at start comes from: the --ui-lang option, else the
// environment variable VANTREL_UI_LANG, else the choice saved from the menu,
// else Chinese. The option and the variable hold for this run only.
struct StartLanguage {
    TextLanguage language = TextLanguage::Chinese;
    // What was wrong with the option or the variable (empty when nothing was):
    // an unknown variable is passed over; an unknown option is the caller's to refuse.
    QString badOption;
    QString badVariable;
};
StartLanguage ChooseStartLanguage(const QString& option);

}  // namespace vantrel::shell
