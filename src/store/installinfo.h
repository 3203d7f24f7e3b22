#pragma once

#include <QString>

namespace store {

// The path text of pelvor.ini: the Windows folder followed by "\pelvor.ini".
QString pelvorIniPath();

// Reads the six keys of pelvor.ini into InstallInfo, overwriting all six (a missing file,
// section or key gives the empty text; values cut to 254 characters). A CurrentUser of
// exactly "Default" means no user folder and becomes the empty text; "default" stays.
void LoadInstallIni();

} // namespace store
