#include "platform/profile.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <vector>

namespace platform {

namespace {

constexpr qsizetype MaxValueLength = 254;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of a profile file: its bytes with its own line end (if any), so that the file is
// the lines joined and a write touches nothing but the line it replaces or inserts.
struct Line {
    enum class Kind { Blank, Comment, Section, Entry };
    QByteArray raw;
    bool ended = false; // raw ends with a line end
    Kind kind = Kind::Blank;
    QString name;  // section or key name, trimmed
    QString value; // an entry's value, trimmed, quotes kept
};

std::vector<Line> parseLines(const QByteArray& file)
{
    std::vector<Line> lines;
    const qsizetype size = file.size();
    qsizetype begin = 0;
    while (begin < size) {
        Line line;
        qsizetype i = begin;
        while (i < size && file[i] != '\r' && file[i] != '\n')
            ++i;
        const qsizetype end = i;
        if (i < size)
            i += (file[i] == '\r' && i + 1 < size && file[i + 1] == '\n') ? 2 : 1;
        line.raw = file.mid(begin, i - begin);
        line.ended = i > end;
        const QString text = trimBlanks(decodeCp1252(file.mid(begin, end - begin)));
        begin = i;

        if (text.isEmpty()) {
            line.kind = Line::Kind::Blank;
        } else if (text.startsWith(u';')) {
            line.kind = Line::Kind::Comment;
        } else if (text.startsWith(u'[')) {
            // A section line without "]" runs to the end of the line; text after "]" is ignored.
            line.kind = Line::Kind::Section;
            const qsizetype close = text.indexOf(u']');
            line.name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1));
        } else {
            // A line without "=" is a key without value.
            line.kind = Line::Kind::Entry;
            const qsizetype equals = text.indexOf(u'=');
            line.name = trimBlanks(text.left(equals));
            if (equals >= 0)
                line.value = trimBlanks(text.mid(equals + 1));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The first section of the name: [first line after its header, end of its lines).
struct SectionSpan {
    qsizetype header = -1;
    qsizetype end = 0;
};

SectionSpan findSection(const std::vector<Line>& lines, const QString& section)
{
    SectionSpan span;
    const qsizetype count = qsizetype(lines.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (lines[i].kind == Line::Kind::Section && sameName(lines[i].name, section)) {
            span.header = i;
            break;
        }
    }
    if (span.header < 0)
        return span;
    span.end = span.header + 1;
    while (span.end < count && lines[span.end].kind != Line::Kind::Section)
        ++span.end;
    return span;
}

qsizetype findEntry(const std::vector<Line>& lines, const SectionSpan& span, const QString& key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (lines[i].kind == Line::Kind::Entry && sameName(lines[i].name, key))
            return i;
    }
    return -1;
}

QString stripQuotes(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// The first character cp1252 cannot hold, or the null character when there is none.
QChar unencodable(const QString& text)
{
    for (const QChar c : text) {
        if (!encodeCp1252(QString(c)))
            return c;
    }
    return QChar();
}

QString textProblem(const QString& what, const QString& text)
{
    if (hasLineBreak(text))
        return QStringLiteral("%1 contient un saut de ligne.").arg(what);
    const QChar bad = unencodable(text);
    if (!bad.isNull()) {
        return QStringLiteral("%1 contient le caractère « %2 », que le jeu de caractères Windows-1252 "
                              "ne peut pas enregistrer.")
            .arg(what, QString(bad));
    }
    return QString();
}

} // namespace

QStringList readProfileValues(const QByteArray& file, const QString& section, const QStringList& keys)
{
    const std::vector<Line> lines = parseLines(file);
    const SectionSpan span = findSection(lines, section);
    QStringList values;
    for (const QString& key : keys) {
        const qsizetype entry = span.header < 0 ? -1 : findEntry(lines, span, key);
        values << (entry < 0 ? QString() : stripQuotes(lines[entry].value).left(MaxValueLength));
    }
    return values;
}

QString readProfileValue(const QByteArray& file, const QString& section, const QString& key)
{
    return readProfileValues(file, section, {key}).constFirst();
}

QString readProfileString(const QString& section, const QString& key, const QString& pathText)
{
    return readProfileValue(readFileBytes(pathText).value_or(QByteArray()), section, key);
}

namespace {

QByteArray joinLines(const std::vector<Line>& lines)
{
    QByteArray file;
    qsizetype size = 0;
    for (const Line& line : lines)
        size += line.raw.size();
    file.reserve(size);
    for (const Line& line : lines)
        file += line.raw;
    return file;
}

Line entryLine(const QString& key, const QString& value)
{
    Line line;
    line.raw = *encodeCp1252(key) + '=' + *encodeCp1252(value) + "\r\n";
    line.ended = true;
    line.kind = Line::Kind::Entry;
    line.name = key;
    line.value = trimBlanks(value);
    return line;
}

// One write on the parsed lines; the caller has checked it with profileWriteProblem.
void applyWrite(std::vector<Line>& lines, const QString& section, const QString& key, const QString& value)
{
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0) {
        if (!lines.empty() && !lines.back().ended) {
            lines.back().raw += "\r\n";
            lines.back().ended = true;
        }
        Line header;
        header.raw = '[' + *encodeCp1252(section) + "]\r\n";
        header.ended = true;
        header.kind = Line::Kind::Section;
        header.name = section;
        lines.push_back(std::move(header));
        lines.push_back(entryLine(key, value));
        return;
    }

    const qsizetype entry = findEntry(lines, span, key);
    if (entry >= 0) {
        // The file's own spelling of the key stays.
        lines[entry] = entryLine(lines[entry].name, value);
        return;
    }

    qsizetype after = span.header;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (lines[i].kind == Line::Kind::Entry)
            after = i;
    }
    if (!lines[after].ended) {
        lines[after].raw += "\r\n";
        lines[after].ended = true;
    }
    lines.insert(lines.begin() + after + 1, entryLine(key, value));
}

} // namespace

QByteArray applyProfileWrite(const QByteArray& file, const QString& section, const QString& key,
                             const QString& value)
{
    if (!profileWriteProblem({section, key, value}).isEmpty())
        return file;
    std::vector<Line> lines = parseLines(file);
    applyWrite(lines, section, key, value);
    return joinLines(lines);
}

QString profileWriteProblem(const ProfileWrite& write)
{
    if (write.section.isEmpty())
        return QStringLiteral("Le nom de section est vide.");
    if (write.key.isEmpty())
        return QStringLiteral("Le nom de clé est vide.");
    if (write.section.contains(u']'))
        return QStringLiteral("Le nom de section « %1 » contient « ] ».").arg(write.section);
    if (write.key.contains(u'='))
        return QStringLiteral("Le nom de clé « %1 » contient « = ».").arg(write.key);
    QString problem = textProblem(QStringLiteral("Le nom de section « %1 »").arg(write.section), write.section);
    if (problem.isEmpty())
        problem = textProblem(QStringLiteral("Le nom de clé « %1 »").arg(write.key), write.key);
    if (problem.isEmpty())
        problem = textProblem(QStringLiteral("La valeur de « %1 »").arg(write.key), write.value);
    return problem;
}

bool checkProfileWrites(const QString& pathText, const QList<ProfileWrite>& writes, QString* error)
{
    for (const ProfileWrite& write : writes) {
        const QString problem = profileWriteProblem(write);
        if (!problem.isEmpty()) {
            if (error)
                *error = fileErrorMessage(pathText, problem);
            return false;
        }
    }
    return checkReplaceFile(pathText, error);
}

bool writeProfileStrings(const QString& pathText, const QList<ProfileWrite>& writes, QString* error)
{
    if (!checkProfileWrites(pathText, writes, error))
        return false;
    QByteArray bytes;
    if (QFileInfo::exists(*nativePath(pathText))) {
        const std::optional<QByteArray> old = readFileBytes(pathText);
        if (!old) {
            if (error)
                *error = fileErrorMessage(pathText, QStringLiteral("Le fichier ne peut pas être lu."));
            return false;
        }
        bytes = *old;
    }
    // Parsed once: a long file with many writes costs one pass, not one pass a write.
    std::vector<Line> lines = parseLines(bytes);
    for (const ProfileWrite& write : writes)
        applyWrite(lines, write.section, write.key, write.value);
    return replaceFile(pathText, joinLines(lines), error);
}

} // namespace platform
