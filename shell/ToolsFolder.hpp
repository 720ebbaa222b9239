#pragma once
// Where the editor finds its type tables, CHT/ and vantrel.ini: the folder
// given on the command line, else $VANTREL_TABLES, else the executable's folder.
#include <QString>

namespace vantrel::shell {

QString ChooseToolsFolder(const QString& fromCommandLine);

}  // namespace vantrel::shell
