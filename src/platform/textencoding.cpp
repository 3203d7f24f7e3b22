/*
 * Converts text between QString and Windows-1252 bytes, one UTF-16 unit to one byte. Both
 * directions share one table for 0x80 to 0x9F, so decoded bytes encode back unchanged. Encoding is
 * all or nothing; when it fails, unencodableProblem runs the same test to name the first character
 * refused.
 */
#include "platform/textfile.h"

#include "platform/messages.h"

namespace platform {

namespace {

// 0x80 to 0x9F; the five bytes cp1252 leaves undefined map to their C1 code points.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The table index gives the byte: U+2019 sits at index 18, so it becomes 0x92. U+0080 is not in
// the table and gives nullopt.
std::optional<char> encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QString decodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table range.
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? HighControls[u - 0x80] : char16_t(u));
    }
    return text;
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Takes the index of a line end and gives the start of the next line; CR LF counts as one end, so
// "a\r\nb" with end 1 gives 3.
qsizetype afterLineEnd(const char* data, qsizetype end, qsizetype size)
{
    if (end >= size)
        return size;
    return end + ((data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1);
}

std::optional<QByteArray> encodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const std::optional<char> b = encodeChar(c.unicode());
        if (!b)
            return std::nullopt;
        bytes.append(*b);
    }
    return bytes;
}

QString unencodableProblem(const QString& what, const QString& text)
{
    for (const QChar c : text) {
        // Tests that a byte exists, not its value: U+0000 encodes to a zero byte and passes.
        if (encodeChar(c.unicode()))
            continue;
        return say("%1 contient le caractère « %2 » (U+%3), que le jeu de caractères Windows-1252 ne peut pas "
                   "enregistrer.",
                   "%1 contains the character “%2” (U+%3), which the Windows-1252 character set cannot store.")
            .arg(what, QString(c), QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    }
    return QString();
}

} // namespace platform
