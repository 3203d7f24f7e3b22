#pragma once

#include <QString>

namespace platform {

// The program's own messages, which no catalogue carries: French while the program speaks
// French, English in every other language.
QString say(const char* french, const char* english);
// Whether say() gives the French text.
bool speaksFrench();

// A text quoted as the program's language quotes: « text » in French, “text” in English. For
// the parts of a message built outside say(), so that a message never mixes both kinds.
QString quoted(const QString& text);

// The language code the program speaks in ("FRA" when empty); the settings store sets it
// whenever the general settings' language changes.
void setProgramLanguage(const QString& code);
QString programLanguage();

// Called with the language code each time it is set, so that the toolkit's own texts (file
// dialog, Yes and No) follow the program's language.
using LanguageHandler = void (*)(const QString& code);
void setLanguageHandler(LanguageHandler handler);

} // namespace platform
