#pragma once
// The editor's words through Qt's translation system: a text of
// ShellTexts.hpp (the Chinese original) as the chosen language shows it.
// Without a translation installed, or for a text the translation lacks, the
// original comes back unchanged.
#include <QCoreApplication>
#include <QString>

namespace vantrel::shell {

// The one translation context of the editor's texts.
inline constexpr const char* kTextContext = "vantrel";

inline QString Tr(const char* source) { return QCoreApplication::translate(kTextContext, source); }

}  // namespace vantrel::shell
