#pragma once

#include <QString>

namespace platform {

// The program's own messages, which no catalogue carries: French while the program speaks
// French, English in every other language.
QString say(const char* french, const char* english);

// The language code the program speaks in ("FRA" when empty); the settings store sets it
// whenever the general settings' language changes.
void setProgramLanguage(const QString& code);

} // namespace platform
