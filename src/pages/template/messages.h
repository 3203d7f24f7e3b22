#pragma once

#include <QString>

namespace page {

// The program's own messages, which no catalogue carries: French while the program speaks
// French, English in every other language.
QString say(const char* french, const char* english);

} // namespace page
