#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QtGlobal>

namespace platform {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Windows finds a file whatever the letter case of its name. Where the name as written
// names nothing here, an existing entry that differs from it only in letter case stands
// in for it, folder by folder; the parts that match nothing are kept as written (a file
// about to be created).
QString withExistingCase(const QString& native)
{
    if (QFileInfo::exists(native))
        return native;
    const QStringList parts = native.split(u'/');
    QString resolved = native.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty())
            continue;
        const QString exact = resolved + part;
        QString next = exact;
        if (!QFileInfo::exists(exact)) {
            const QDir folder(resolved.isEmpty() ? QStringLiteral(".") : resolved);
            const QStringList entries =
                folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
                return entry.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match == entries.end())
                return resolved + parts.mid(i).join(u'/');
            next = resolved + *match;
        }
        resolved = i + 1 < parts.size() ? next + u'/' : next;
    }
    return resolved;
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

bool namesLocalFile(const QString& pathText)
{
    if (pathText.isEmpty())
        return false;
    if (pathText.size() >= 2 && isSeparator(pathText[0]) && isSeparator(pathText[1]))
        return false;
    return !(pathText.size() >= 2 && pathText[0].isLetter() && pathText[0].unicode() < 0x80 && pathText[1] == u':');
}

std::optional<QString> nativePath(const QString& pathText)
{
    if (!namesLocalFile(pathText))
        return std::nullopt;

    QString native;
    native.reserve(pathText.size());
    for (const QChar c : pathText) {
        if (!isSeparator(c))
            native.append(c);
        else if (native.isEmpty() || native.back() != u'/')
            native.append(u'/');
    }
    return withExistingCase(native);
}

QString messagePath(const QString& pathText)
{
    if (!pathText.contains(u'/'))
        return pathText;
    return QString(pathText).replace(u'\\', u'/');
}

QString messagePath(const QString& text, const QString& beside)
{
    if (beside.contains(u'\\') && !beside.contains(u'/'))
        return QString(text).replace(u'/', u'\\');
    return QString(text).replace(u'\\', u'/');
}

} // namespace platform
