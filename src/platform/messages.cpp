#include "platform/messages.h"

namespace platform {
namespace {

bool g_french = true;

} // namespace

QString say(const char* french, const char* english)
{
    return QString::fromUtf8(g_french ? french : english);
}

void setProgramLanguage(const QString& code)
{
    g_french = code.isEmpty() || code.compare(QLatin1String("FRA"), Qt::CaseInsensitive) == 0;
}

} // namespace platform
