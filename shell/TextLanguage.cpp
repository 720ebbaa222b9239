/*
 * Holds the words' language in an atomic and one English translator, loaded once from the embedded
 * resource and then installed or removed on each switch. ChooseStartLanguage tries the option,
 * then the environment variable, then the saved setting, and records any value it could not parse.
 */
#include "shell/TextLanguage.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include <atomic>

namespace vantrel::shell {

namespace {

// Read by workers too (a save renders its progress texts on its thread).
std::atomic<TextLanguage> gLanguage{TextLanguage::Chinese};
// Parented to the application; QPointer turns null if it is ever deleted.
QPointer<QTranslator> gEnglish;

constexpr const char* kSettingsKey = "ui/language";
constexpr const char* kEnglishTranslation = ":/vantrel/i18n/vantrel_en.qm";

}  // namespace

TextLanguage CurrentTextLanguage() { return gLanguage.load(); }

bool SetTextLanguage(TextLanguage language) {
    if (language == TextLanguage::English) {
        if (gEnglish == nullptr) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            // On a failed load the language and the installed translators stay as they were.
            if (!translator->load(QString::fromLatin1(kEnglishTranslation))) {
                delete translator;
                return false;
            }
            gEnglish = translator;
        }
        // Stored before installing, so handlers of the resulting change already read English.
        gLanguage.store(language);
        // Installing it again moves it to the front and still announces the change.
        QCoreApplication::installTranslator(gEnglish);
        return true;
    }
    gLanguage.store(language);
    // The translator is only removed, not deleted, so a later switch back reuses it.
    if (gEnglish != nullptr) QCoreApplication::removeTranslator(gEnglish);
    return true;
}

std::optional<TextLanguage> ParseTextLanguage(const QString& code) {
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("zh")) return TextLanguage::Chinese;
    if (c == QLatin1String("en")) return TextLanguage::English;
    return std::nullopt;
}

QString TextLanguageCode(TextLanguage language) {
    return language == TextLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

TextLanguage SavedTextLanguage() {
    QSettings settings;
    return ParseTextLanguage(settings.value(QString::fromLatin1(kSettingsKey)).toString())
        .value_or(TextLanguage::Chinese);
}

void SaveTextLanguage(TextLanguage language) {
    QSettings settings;
    settings.setValue(QString::fromLatin1(kSettingsKey), TextLanguageCode(language));
}

StartLanguage ChooseStartLanguage(const QString& option) {
    StartLanguage start;
    if (!option.isEmpty()) {
        if (const auto chosen = ParseTextLanguage(option)) {
            start.language = *chosen;
            return start;
        }
        // An option like "fr" is kept as badOption and the search goes on to the variable.
        start.badOption = option;
    }
    const QString variable = qEnvironmentVariable("VANTREL_UI_LANG");
    if (!variable.isEmpty()) {
        if (const auto chosen = ParseTextLanguage(variable)) {
            start.language = *chosen;
            return start;
        }
        start.badVariable = variable;
    }
    start.language = SavedTextLanguage();
    return start;
}

}  // namespace vantrel::shell
