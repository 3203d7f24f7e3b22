/*
 * Picks the French or the English text from the stored x_lang at each call: empty or "fra" gives
 * French, "ENG" English.
 */
#include "pages/template/messages.h"

#include "pages/template/settings.h"

namespace page {

QString say(const char* french, const char* english)
{
    const QString language = storedValue(store::Group::VarGene, QStringLiteral("x_lang")).text();
    const bool inFrench = language.isEmpty() || language.compare(QLatin1String("FRA"), Qt::CaseInsensitive) == 0;
    return QString::fromUtf8(inFrench ? french : english);
}

} // namespace page
