#include "platform/paths.h"

#include <QDir>
#include <QtGlobal>

namespace platform {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

} // namespace

QString GetWindowsDir()
{
    QString dir = qEnvironmentVariable("WINDIR");
    if (dir.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!QDir::isAbsolutePath(config))
            config = QDir::homePath() + QStringLiteral("/.config");
        dir = config + QStringLiteral("/pelvor");
    }
    // The callers append "\pelvor.ini"; "/" alone thus becomes the empty text.
    while (!dir.isEmpty() && isSeparator(dir.back()))
        dir.chop(1);
    return dir;
}

std::optional<QString> nativePath(const QString& pathText)
{
    if (pathText.isEmpty())
        return std::nullopt;
    if (pathText.size() >= 2 && isSeparator(pathText[0]) && isSeparator(pathText[1]))
        return std::nullopt;
    if (pathText.size() >= 2 && pathText[0].isLetter() && pathText[0].unicode() < 0x80 && pathText[1] == u':')
        return std::nullopt;

    QString native;
    native.reserve(pathText.size());
    for (const QChar c : pathText) {
        if (!isSeparator(c))
            native.append(c);
        else if (native.isEmpty() || native.back() != u'/')
            native.append(u'/');
    }
    return native;
}

} // namespace platform
