/*
 * Keeps the program's language in globals: setProgramLanguage() derives a flag from the code, and
 * say(), also behind quoted(), picks its text by that flag at each call.
 */
#include "platform/messages.h"

namespace platform {
namespace {

QString g_language;
bool g_french = true;
LanguageHandler g_languageHandler = nullptr;

} // namespace

QString say(const char* french, const char* english)
{
    return QString::fromUtf8(g_french ? french : english);
}

bool speaksFrench()
{
    return g_french;
}

QString quoted(const QString& text)
{
    return say("« %1 »", "“%1”").arg(text);
}

void setProgramLanguage(const QString& code)
{
    g_language = code;
    g_french = code.isEmpty() || code.compare(QLatin1String("FRA"), Qt::CaseInsensitive) == 0;
    // Runs after both globals are set, so a handler that calls say() already gets the new
    // language.
    if (g_languageHandler)
        g_languageHandler(code);
}

QString programLanguage()
{
    return g_language;
}

void setLanguageHandler(LanguageHandler handler)
{
    // The handler is not called for a code set earlier; nullptr stops the calls.
    g_languageHandler = handler;
}

} // namespace platform
