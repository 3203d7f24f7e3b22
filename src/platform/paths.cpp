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

// The length of the valid UTF-8 sequence at i, or 0 when the byte there starts none.
qsizetype utf8Length(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return i + k < bytes.size() ? uchar(bytes[i + k]) : 0; };
    const auto tail = [&](qsizetype k) { return (at(k) & 0xC0) == 0x80; };
    const uchar lead = at(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return tail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong form (E0 80..9F) and no surrogate (ED A0..BF).
        const uchar second = at(1);
        const bool ok = lead == 0xE0 ? second >= 0xA0 : lead == 0xED ? second < 0xA0 : true;
        return ok && tail(1) && tail(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Nothing overlong (F0 80..8F), nothing beyond U+10FFFF (F4 90..BF).
        const uchar second = at(1);
        const bool ok = lead == 0xF0 ? second >= 0x90 : lead == 0xF4 ? second < 0x90 : true;
        return ok && tail(1) && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

constexpr char16_t StrayByte = 0xDC00; // plus the byte, for a byte that is no UTF-8

bool isStrayByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= StrayByte + 0x80 && c <= StrayByte + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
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

QString fromSystemBytes(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype run = i;
        while (run < bytes.size() && utf8Length(bytes, run) > 0)
            run += utf8Length(bytes, run);
        text += QString::fromUtf8(bytes.sliced(i, run - i));
        if (run < bytes.size())
            text += QChar(char16_t(StrayByte + uchar(bytes[run++])));
        i = run;
    }
    return text;
}

QByteArray toSystemBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype run = i;
        while (run < text.size() && !isStrayByte(text, run))
            ++run;
        bytes += text.sliced(i, run - i).toUtf8();
        if (run < text.size())
            bytes += char(text[run++].unicode() - StrayByte);
        i = run;
    }
    return bytes;
}

bool isValidUtf8(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype n = utf8Length(bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

QString GetWindowsDir()
{
    QString dir = fromSystemBytes(qgetenv("WINDIR"));
    if (dir.isEmpty()) {
        QString config = fromSystemBytes(qgetenv("XDG_CONFIG_HOME"));
        if (!QDir::isAbsolutePath(config)) {
            const QByteArray home = qgetenv("HOME");
            config = (home.isEmpty() ? QDir::rootPath() : QDir::cleanPath(fromSystemBytes(home)))
                     + QStringLiteral("/.config");
        }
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

namespace {

QString shownBytes(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isStrayByte(text, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString messagePath(const QString& pathText)
{
    if (!pathText.contains(u'/'))
        return shownBytes(pathText);
    return shownBytes(QString(pathText).replace(u'\\', u'/'));
}

QString messagePath(const QString& text, const QString& beside)
{
    if (beside.contains(u'\\') && !beside.contains(u'/'))
        return shownBytes(QString(text).replace(u'/', u'\\'));
    return shownBytes(QString(text).replace(u'\\', u'/'));
}

} // namespace platform
