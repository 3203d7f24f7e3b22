#include "platform/profile.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QHash>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr qsizetype MaxValueLength = 254;

// ---- The code units of a file ------------------------------------------------------------
// The scanning below only ever looks for ASCII characters ("[", "]", "=", ";", blanks, line
// ends, NUL), which are single units in both encodings; texts are decoded only for the names
// and values it hands out.

bool isLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

char16_t cp1252Character(uchar byte)
{
    static const QString table = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        return decodeCp1252(all);
    }();
    return table[byte].unicode();
}

// cp1252: one byte a character.
struct Narrow {
    const uchar* p;
    qsizetype size;

    char16_t operator[](qsizetype i) const { return p[i]; }
    char16_t character(qsizetype i) const { return p[i] < 0x80 ? char16_t(p[i]) : cp1252Character(p[i]); }
    QString text(qsizetype begin, qsizetype end) const
    {
        return decodeCp1252(QByteArray::fromRawData(reinterpret_cast<const char*>(p + begin), end - begin));
    }
    qsizetype lineEnd(qsizetype from) const { return findLineEnd(reinterpret_cast<const char*>(p), from, size); }
    static qsizetype byteOffset(qsizetype unit) { return unit; }
    static QByteArray encode(const QString& text) { return *encodeCp1252(text); }
    // Whether the bytes end with a line that has no line end.
    static bool endsInOpenLine(const ProfileEdit& edit)
    {
        const std::optional<char> last = edit.lastByte();
        return last && !isLineEnd(uchar(*last));
    }
};

// UTF-16LE after its two-byte mark; a last odd byte is no character.
struct Wide {
    const uchar* p; // the first unit, after the mark
    qsizetype size;

    char16_t operator[](qsizetype i) const { return char16_t(p[2 * i] | (p[2 * i + 1] << 8)); }
    char16_t character(qsizetype i) const { return (*this)[i]; }
    qsizetype lineEnd(qsizetype i) const
    {
        while (i < size && !isLineEnd((*this)[i]))
            ++i;
        return i;
    }
    QString text(qsizetype begin, qsizetype end) const
    {
        QString text(end - begin, Qt::Uninitialized);
        QChar* out = text.data();
        for (qsizetype i = begin; i < end; ++i)
            *out++ = QChar((*this)[i]);
        return text;
    }
    static qsizetype byteOffset(qsizetype unit) { return 2 + 2 * unit; }
    static QByteArray encode(const QString& text)
    {
        QByteArray out;
        for (const QChar c : text)
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return out;
    }
    // UTF-16 files are rare and small: their last unit is read from the joined bytes.
    static bool endsInOpenLine(const ProfileEdit& edit)
    {
        const QByteArray bytes = edit.joined();
        const Wide units{reinterpret_cast<const uchar*>(bytes.constData()) + 2, (bytes.size() - 2) / 2};
        return units.size > 0 && !isLineEnd(units[units.size - 1]);
    }
};

bool isWide(const QByteArray& bytes)
{
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
}

template <class F>
auto withUnits(const QByteArray& bytes, F&& f)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (isWide(bytes))
        return f(Wide{p + 2, (bytes.size() - 2) / 2});
    return f(Narrow{p, bytes.size()});
}

// ---- Lines ---------------------------------------------------------------------------------

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\v';
}

// One line: [begin, end) its text, next the start of the following line (after its line
// end; equal to end for a last line without one).
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    bool ended() const { return next > end; }
};

template <class Units>
Q_ALWAYS_INLINE Line lineAt(const Units& u, qsizetype begin)
{
    Line line{begin, begin, begin};
    qsizetype i = u.lineEnd(begin);
    line.end = i;
    if (i < u.size)
        i += (u[i] == u'\r' && i + 1 < u.size && u[i + 1] == u'\n') ? 2 : 1;
    line.next = i;
    return line;
}

struct Range {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - begin; }
};

// A name or value as a caller of the Windows functions sees it: up to its first NUL, without
// the blanks around it.
template <class Units>
Range field(const Units& u, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (u[i] == 0) {
            end = i;
            break;
        }
    }
    while (begin < end && isBlank(u[begin]))
        ++begin;
    while (end > begin && isBlank(u[end - 1]))
        --end;
    return {begin, end};
}

// ---- Names ---------------------------------------------------------------------------------

char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

template <class Units>
bool sameName(const Units& u, const Range& name, const QString& wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (folded(u.character(name.begin + i)) != folded(wanted[i].unicode()))
            return false;
    }
    return true;
}

// A hash of a name without regard to case, the same for a name in the file and given.
template <class Char>
quint64 nameHash(qsizetype size, Char&& character)
{
    quint64 hash = 14695981039346656037ull;
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= folded(character(i));
        hash *= 1099511628211ull;
    }
    return hash;
}

quint64 nameHash(const QString& name)
{
    return nameHash(name.size(), [&](qsizetype i) { return name[i].unicode(); });
}

template <class Units>
quint64 nameHash(const Units& u, const Range& name)
{
    return nameHash(name.size(), [&](qsizetype i) { return u.character(name.begin + i); });
}

// The names a scan looks for, found through their length and hash: a line costs at most one
// hash, not one comparison a name.
class NameIndex {
public:
    explicit NameIndex(const QStringList& names)
        : m_names(names)
    {
        m_hashes.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            m_hashes.push_back({nameHash(names[i]), i});
            m_lengths.set(std::size_t(std::min<qsizetype>(names[i].size(), LongName)));
            if (names[i].isEmpty())
                m_anyFirst = true;
            else if (const char16_t first = folded(names[i][0].unicode()); first < m_firsts.size())
                m_firsts.set(first);
            else
                m_wideFirst = true;
        }
        std::sort(m_hashes.begin(), m_hashes.end());
    }

    // Whether a name in the file that starts with this character may be one of the names.
    bool mayStartWith(char16_t character) const
    {
        const char16_t first = folded(character);
        return m_anyFirst || (first < m_firsts.size() ? m_firsts.test(first) : m_wideFirst);
    }

    // Calls found(i) for every name i equal to the name in the file.
    template <class Units, class F>
    void match(const Units& u, const Range& name, F&& found) const
    {
        if (!m_lengths.test(std::size_t(std::min<qsizetype>(name.size(), LongName))))
            return;
        const quint64 hash = nameHash(u, name);
        auto it = std::lower_bound(m_hashes.begin(), m_hashes.end(), std::pair<quint64, qsizetype>{hash, 0});
        for (; it != m_hashes.end() && it->first == hash; ++it) {
            if (sameName(u, name, m_names[it->second]))
                found(it->second);
        }
    }

private:
    static constexpr qsizetype LongName = 255; // this length and all longer ones
    QStringList m_names;
    std::vector<std::pair<quint64, qsizetype>> m_hashes;
    std::bitset<LongName + 1> m_lengths;
    std::bitset<256> m_firsts; // the names' first characters, folded
    bool m_wideFirst = false;  // a name starts beyond them
    bool m_anyFirst = false;   // an empty name
};

// A line's kind and name; an entry's value is found only when it is wanted (valueOf).
struct Parsed {
    enum class Kind { Blank, Comment, Section, Entry };
    Kind kind = Kind::Blank;
    Range name;
    qsizetype equals = -1; // an entry's "=", or -1 for a key without value
};

// With names given, an entry whose name cannot be one of them, by its first character, is
// left without its name: most lines of a long section are told apart without reading them.
template <class Units>
Q_ALWAYS_INLINE Parsed parse(const Units& u, const Line& line, const NameIndex* names = nullptr)
{
    Parsed parsed;
    qsizetype i = line.begin;
    while (i < line.end && isBlank(u[i]))
        ++i;
    if (i == line.end)
        return parsed;
    if (u[i] == u';') {
        parsed.kind = Parsed::Kind::Comment;
    } else if (u[i] == u'[') {
        // A section line without "]" runs to the end of the line; text after "]" is ignored.
        parsed.kind = Parsed::Kind::Section;
        qsizetype close = i + 1;
        while (close < line.end && u[close] != u']')
            ++close;
        parsed.name = field(u, i + 1, close);
    } else {
        // A line without "=" is a key without value.
        parsed.kind = Parsed::Kind::Entry;
        if (names && !names->mayStartWith(u.character(i)))
            return parsed;
        qsizetype equals = i;
        while (equals < line.end && u[equals] != u'=')
            ++equals;
        parsed.name = field(u, i, equals);
        if (equals < line.end)
            parsed.equals = equals;
    }
    return parsed;
}

template <class Units>
Range valueOf(const Units& u, const Line& line, const Parsed& parsed)
{
    return parsed.equals < 0 ? Range{line.end, line.end} : field(u, parsed.equals + 1, line.end);
}

// ---- Sections ------------------------------------------------------------------------------

// The first section of a name, by its header line; it runs to the next section line.
struct Span {
    Line header{-1, -1, -1};
    bool found() const { return header.begin >= 0; }
};

// The start of the first section line at or after the line that starts at from, or the
// end. A cp1252 file is searched for its "[" characters, not split into lines: a "[" with
// only blanks before it back to a line end or the start of the file opens a section line.
template <class Units>
qsizetype nextSectionLine(const Units& u, qsizetype from)
{
    if constexpr (std::is_same_v<Units, Narrow>) {
        const char* data = reinterpret_cast<const char*>(u.p);
        for (qsizetype at = from; at < u.size;) {
            const void* found = std::memchr(data + at, '[', std::size_t(u.size - at));
            if (!found)
                break;
            const qsizetype bracket = static_cast<const char*>(found) - data;
            qsizetype begin = bracket;
            while (begin > from && isBlank(u[begin - 1]))
                --begin;
            if (begin == from || isLineEnd(u[begin - 1]))
                return begin;
            at = bracket + 1;
        }
        return u.size;
    } else {
        for (qsizetype begin = from; begin < u.size;) {
            const Line line = lineAt(u, begin);
            qsizetype i = begin;
            while (i < line.end && isBlank(u[i]))
                ++i;
            if (i < line.end && u[i] == u'[')
                return begin;
            begin = line.next;
        }
        return u.size;
    }
}

// One scan for all the sections: it stops once each is found.
template <class Units>
std::vector<Span> findSections(const Units& u, const QStringList& sections)
{
    std::vector<Span> spans(sections.size());
    const NameIndex index(sections);
    qsizetype missing = sections.size();
    for (qsizetype begin = nextSectionLine(u, 0); begin < u.size && missing > 0;) {
        const Line line = lineAt(u, begin);
        index.match(u, parse(u, line).name, [&](qsizetype s) {
            if (!spans[s].found()) {
                spans[s].header = line;
                --missing;
            }
        });
        begin = nextSectionLine(u, line.next);
    }
    return spans;
}

// Calls f(line, parsed) for every line of the section after its header, in order, until
// the next section line or until f returns false. An entry that cannot be one of names comes
// without its name.
template <class Units, class F>
void forEachLine(const Units& u, const Span& span, const NameIndex& names, F&& f)
{
    for (qsizetype begin = span.header.next; begin < u.size;) {
        const Line line = lineAt(u, begin);
        const Parsed parsed = parse(u, line, &names);
        if (parsed.kind == Parsed::Kind::Section || !f(line, parsed))
            return;
        begin = line.next;
    }
}

QString stripQuotes(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

template <class Units>
QStringList valuesIn(const Units& u, const Span& span, const QStringList& keys)
{
    QStringList values(keys.size());
    if (!span.found())
        return values;
    std::vector<bool> seen(keys.size());
    qsizetype missing = keys.size();
    const NameIndex index(keys);
    forEachLine(u, span, index, [&](const Line& line, const Parsed& parsed) {
        if (parsed.kind != Parsed::Kind::Entry)
            return true;
        index.match(u, parsed.name, [&](qsizetype k) {
            if (seen[k])
                return;
            seen[k] = true;
            --missing;
            const Range value = valueOf(u, line, parsed);
            values[k] = stripQuotes(u.text(value.begin, value.end)).left(MaxValueLength);
        });
        return missing > 0;
    });
    return values;
}

struct ExcerptPlace {
    qsizetype excerpt; // in the kept bytes
    qint64 file;
};

// The wanted sections of a cp1252 file read in pieces: the first section of each name, from
// its header line up to the next section line, in the order of the file. Found in these bytes,
// a wanted section reads as in the whole file, and the rest of the file is never kept.
class SectionExcerpt {
public:
    explicit SectionExcerpt(const QStringList& sections)
        : m_index(sections)
        , m_found(std::size_t(sections.size()))
        , m_missing(sections.size())
    {
    }

    // The next piece of the file, starting at a line start; false once every section is whole.
    bool take(QByteArrayView piece)
    {
        const Narrow u{reinterpret_cast<const uchar*>(piece.data()), piece.size()};
        qsizetype keptFrom = 0;
        for (qsizetype begin = nextSectionLine(u, 0); begin < u.size;) {
            const Line line = lineAt(u, begin);
            if (m_keeping)
                m_bytes.append(piece.sliced(keptFrom, begin - keptFrom));
            m_keeping = false;
            m_index.match(u, parse(u, line).name, [&](qsizetype s) {
                if (!m_found[std::size_t(s)]) {
                    m_found[std::size_t(s)] = true;
                    --m_missing;
                    m_keeping = true;
                }
            });
            if (!m_keeping && m_missing == 0)
                return false;
            if (m_keeping)
                m_places.push_back({m_bytes.size(), m_at + begin});
            keptFrom = begin;
            begin = nextSectionLine(u, line.next);
        }
        if (m_keeping)
            m_bytes.append(piece.sliced(keptFrom));
        m_at += piece.size();
        return true;
    }
    QByteArray bytes() const { return m_bytes; }
    // Where each kept section starts in bytes() and in the file, in the order of both.
    const std::vector<ExcerptPlace>& places() const { return m_places; }

private:
    NameIndex m_index;
    std::vector<bool> m_found;
    qsizetype m_missing;
    bool m_keeping = false;
    QByteArray m_bytes;
    qint64 m_at = 0; // where the piece being taken starts in the file
    std::vector<ExcerptPlace> m_places;
};

} // namespace

// ---- Reading -------------------------------------------------------------------------------

struct ProfileFile::Data {
    QByteArray bytes;
    QStringList sections;
    std::vector<Span> spans;
};

ProfileFile::ProfileFile()
    : ProfileFile(QByteArray())
{
}

ProfileFile::ProfileFile(QByteArray bytes, const QStringList& sections)
    : d(std::make_unique<Data>())
{
    d->bytes = std::move(bytes);
    d->sections = sections;
    d->spans = withUnits(d->bytes, [&](const auto& u) { return findSections(u, sections); });
}

ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) noexcept = default;

const QByteArray& ProfileFile::bytes() const
{
    return d->bytes;
}

QStringList ProfileFile::values(const QString& section, const QStringList& keys) const
{
    return withUnits(d->bytes, [&](const auto& u) {
        for (qsizetype s = 0; s < d->sections.size(); ++s) {
            if (d->sections[s].compare(section, Qt::CaseInsensitive) == 0)
                return valuesIn(u, d->spans[s], keys);
        }
        return valuesIn(u, findSections(u, QStringList{section}).front(), keys);
    });
}

QStringList readProfileValues(const QByteArray& file, const QString& section, const QStringList& keys)
{
    return ProfileFile(file, {section}).values(section, keys);
}

QString readProfileValue(const QByteArray& file, const QString& section, const QString& key)
{
    return readProfileValues(file, section, {key}).constFirst();
}

QString readProfileString(const QString& section, const QString& key, const QString& pathText)
{
    return readProfileValue(readFileBytes(pathText).value_or(QByteArray()), section, key);
}

// ---- Writing -------------------------------------------------------------------------------

namespace {

// The writes that go to one section, each key once, in the order of its first write.
struct SectionWrites {
    QString spelling; // of the first write, for a new section
    struct Key {
        QString spelling;
        QString value;
        Line line{-1, -1, -1}; // the key's line in the file, when it has one
        QString fileSpelling;
    };
    std::vector<Key> keys;
    QHash<QString, qsizetype> keyIndex; // by folded name
};

QString foldedName(const QString& name)
{
    QString text = name;
    for (QChar& c : text)
        c = QChar(folded(c.unicode()));
    return text;
}

QString entryLine(const QString& key, const QString& value)
{
    return key + u'=' + value + QStringLiteral("\r\n");
}

template <class Units>
ProfileEdit splice(const Units& u, const QByteArray& file, const QList<ProfileWrite>& writes)
{
    std::vector<SectionWrites> targets;
    QHash<QString, qsizetype> targetIndex;
    QStringList sectionNames;
    for (const ProfileWrite& write : writes) {
        const QString sectionKey = foldedName(write.section);
        auto t = targetIndex.find(sectionKey);
        if (t == targetIndex.end()) {
            t = targetIndex.insert(sectionKey, qsizetype(targets.size()));
            targets.emplace_back().spelling = write.section;
            sectionNames << write.section;
        }
        SectionWrites& target = targets[*t];
        const QString key = foldedName(write.key);
        const auto k = target.keyIndex.constFind(key);
        if (k == target.keyIndex.cend()) {
            target.keyIndex.insert(key, qsizetype(target.keys.size()));
            SectionWrites::Key& added = target.keys.emplace_back();
            added.spelling = write.key;
            added.value = write.value;
        } else {
            target.keys[*k].value = write.value;
        }
    }

    struct Edit {
        qsizetype begin;
        qsizetype end;
        QString text;
    };
    std::vector<Edit> edits;
    QString tail; // new sections, appended at the end
    const std::vector<Span> spans = findSections(u, sectionNames);
    for (std::size_t s = 0; s < targets.size(); ++s) {
        SectionWrites& target = targets[s];
        const Span& span = spans[s];
        if (!span.found()) {
            tail += u'[' + target.spelling + QStringLiteral("]\r\n");
            for (const SectionWrites::Key& key : target.keys)
                tail += entryLine(key.spelling, key.value);
            continue;
        }
        QStringList keyNames;
        for (const SectionWrites::Key& key : target.keys)
            keyNames << key.spelling;
        const NameIndex index(keyNames);
        Line anchor = span.header; // the last key line, where new keys go
        bool anchorRewritten = false;
        forEachLine(u, span, index, [&](const Line& line, const Parsed& parsed) {
            if (parsed.kind != Parsed::Kind::Entry)
                return true;
            anchor = line;
            anchorRewritten = false;
            index.match(u, parsed.name, [&](qsizetype k) {
                SectionWrites::Key& key = target.keys[std::size_t(k)];
                if (key.line.begin >= 0)
                    return;
                key.line = line;
                key.fileSpelling = u.text(parsed.name.begin, parsed.name.end);
                anchorRewritten = true;
            });
            return true;
        });
        QString inserted;
        for (const SectionWrites::Key& key : target.keys) {
            if (key.line.begin >= 0)
                edits.push_back({key.line.begin, key.line.next, entryLine(key.fileSpelling, key.value)});
            else
                inserted += entryLine(key.spelling, key.value);
        }
        if (!inserted.isEmpty()) {
            // A rewritten line gets its own CR LF; one without a line end needs one first.
            if (!anchor.ended() && !anchorRewritten)
                inserted.prepend(QStringLiteral("\r\n"));
            edits.push_back({anchor.next, anchor.next, inserted});
        }
    }
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });

    ProfileEdit out;
    out.old = file;
    qsizetype copied = 0; // bytes of the file
    for (const Edit& edit : edits) {
        out.keep(copied, Units::byteOffset(edit.begin) - copied);
        out.add(Units::encode(edit.text));
        copied = Units::byteOffset(edit.end);
    }
    out.keep(copied, file.size() - copied);
    if (!tail.isEmpty()) {
        if (Units::endsInOpenLine(out))
            tail.prepend(QStringLiteral("\r\n"));
        out.add(Units::encode(tail));
    }
    return out;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString textProblem(const QString& what, const QString& text)
{
    if (text.contains(QChar(0)))
        return say("%1 contient le caractère NUL, qui en couperait la fin.",
                   "%1 contains the NUL character, which would cut off its end.")
            .arg(what);
    if (hasLineBreak(text))
        return say("%1 contient un saut de ligne.", "%1 contains a line break.").arg(what);
    return unencodableProblem(what, text);
}

} // namespace

ProfileEdit editProfile(const QByteArray& file, const QList<ProfileWrite>& writes)
{
    const bool refused = std::any_of(writes.begin(), writes.end(),
                                     [](const ProfileWrite& write) { return !profileWriteProblem(write).isEmpty(); });
    if (refused || writes.isEmpty()) {
        ProfileEdit unchanged;
        unchanged.old = file;
        unchanged.keep(0, file.size());
        return unchanged;
    }
    return withUnits(file, [&](const auto& u) { return splice(u, file, writes); });
}

QByteArray applyProfileWrites(const QByteArray& file, const QList<ProfileWrite>& writes)
{
    return editProfile(file, writes).joined();
}

// ---- The parts of an edited file -----------------------------------------------------------

void ProfileEdit::keep(qsizetype begin, qsizetype size)
{
    if (size <= 0)
        return;
    // Ranges that follow each other in the old file go out as one.
    if (!pieces.empty() && !pieces.back().added && pieces.back().begin + pieces.back().size == begin)
        pieces.back().size += size;
    else
        pieces.push_back({false, begin, size});
}

void ProfileEdit::add(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    pieces.push_back({true, added.size(), bytes.size()});
    added += bytes;
}

QList<FilePart> ProfileEdit::parts() const
{
    QList<FilePart> parts;
    parts.reserve(qsizetype(pieces.size()));
    for (const Piece& piece : pieces) {
        if (!piece.added && oldFile >= 0)
            parts.append(FilePart(oldFile, piece.begin, piece.size));
        else
            parts.append(QByteArrayView(piece.added ? added : old).sliced(piece.begin, piece.size));
    }
    return parts;
}

qsizetype ProfileEdit::size() const
{
    qsizetype size = 0;
    for (const Piece& piece : pieces)
        size += piece.size;
    return size;
}

QByteArray ProfileEdit::joined() const
{
    // A file the writes left as it was shares the old bytes.
    if (pieces.size() == 1 && !pieces.front().added && pieces.front().size == old.size())
        return old;
    QByteArray bytes;
    bytes.reserve(size());
    for (const FilePart& part : parts())
        bytes.append(part.bytes);
    return bytes;
}

std::optional<char> ProfileEdit::lastByte() const
{
    if (pieces.empty())
        return std::nullopt;
    const Piece& last = pieces.back();
    return (last.added ? added : old).at(last.begin + last.size - 1);
}

QByteArray applyProfileWrite(const QByteArray& file, const QString& section, const QString& key,
                             const QString& value)
{
    return applyProfileWrites(file, {{section, key, value}});
}

QString profileWriteProblem(const ProfileWrite& write)
{
    if (write.section.isEmpty())
        return say("Le nom de section est vide.", "The section name is empty.");
    if (write.key.isEmpty())
        return say("Le nom de clé est vide.", "The key name is empty.");
    if (write.section.contains(u']'))
        return say("Le nom de section « %1 » contient « ] ».", "The section name “%1” contains “]”.")
            .arg(write.section);
    if (write.key.contains(u'='))
        return say("Le nom de clé « %1 » contient « = ».", "The key name “%1” contains “=”.").arg(write.key);
    QString problem =
        textProblem(say("Le nom de section « %1 »", "The section name “%1”").arg(write.section), write.section);
    if (problem.isEmpty())
        problem = textProblem(say("Le nom de clé « %1 »", "The key name “%1”").arg(write.key), write.key);
    if (problem.isEmpty())
        problem = textProblem(say("La valeur de « %1 »", "The value of “%1”").arg(write.key), write.value);
    if (problem.isEmpty() && write.value.size() > MaxValueLength) {
        problem = say("La valeur de « %1 » compte %2 caractères : au-delà de %3, la fin serait "
                      "perdue à la relecture.",
                      "The value of “%1” has %2 characters: beyond %3, the end would be lost when it is "
                      "read back.")
                      .arg(write.key)
                      .arg(write.value.size())
                      .arg(MaxValueLength);
    }
    return problem;
}

namespace {

bool checkProfileWrites(const FilePlace& place, const QList<ProfileWrite>& writes, QString* error)
{
    for (const ProfileWrite& write : writes) {
        const QString problem = profileWriteProblem(write);
        if (!problem.isEmpty()) {
            if (error)
                *error = fileErrorMessage(place.pathText(), problem);
            return false;
        }
    }
    return checkReplaceFile(place, error);
}

} // namespace

bool checkProfileWrites(const QString& pathText, const QList<ProfileWrite>& writes, QString* error)
{
    return checkProfileWrites(FilePlace::find(pathText), writes, error);
}

bool checkWholeUnits(const QString& pathText, const FileToReplace& file, QString* error)
{
    char mark[2];
    if (!file.exists() || file.size() % 2 == 0 || ::pread(file.fd(), mark, 2, 0) != 2
        || !isWide(QByteArray::fromRawData(mark, 2)))
        return true;
    if (error) {
        *error = fileErrorMessage(
            pathText, say("« %1 » est endommagé (un fichier UTF-16 dont le nombre d'octets est impair) : les nouvelles "
                          "lignes y seraient décalées d'un octet.",
                          "“%1” is damaged (a UTF-16 file whose byte count is odd): new lines would go into it one "
                          "byte off.")
                          .arg(messagePath(pathText)));
    }
    return false;
}

bool writeProfileStrings(const QString& pathText, const QList<ProfileWrite>& writes, QString* error)
{
    // Found once: the read and the replace go through the same folder.
    const FilePlace place = FilePlace::find(pathText);
    if (!checkProfileWrites(place, writes, error))
        return false;
    std::optional<FileToReplace> old = openFileToReplace(place, error);
    if (old && !checkWholeUnits(pathText, *old, error))
        return false;
    std::optional<QByteArray> bytes = old ? old->readAll(error) : std::nullopt;
    return bytes && replaceFile(place, editProfile(*bytes, writes).parts(), error);
}

// ---- A file read once ----------------------------------------------------------------------

namespace {

// What tells that a file changed: which file it is, its size and its times.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    friend bool operator==(const Stamp& a, const Stamp& b)
    {
        const auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size
               && same(a.modified, b.modified) && same(a.changed, b.changed);
    }
};

int g_fileTimeStep = 0; // seconds, see simulateCoarseFileTimes

timespec coarse(timespec t)
{
    if (g_fileTimeStep > 0)
        t = {t.tv_sec - t.tv_sec % g_fileTimeStep, 0};
    return t;
}

Stamp stampOf(const struct stat& info)
{
    return {true, info.st_dev, info.st_ino, info.st_size, coarse(info.st_mtim), coarse(info.st_ctim)};
}

// The file as the place found it: the same walk, links and letter case included, that the
// read then opens.
Stamp stampOf(const FilePlace& place)
{
    return place.found() && place.exists() && S_ISREG(place.info().st_mode) ? stampOf(place.info()) : Stamp{};
}

// How far apart two changes of a file may be and still get the same times. File systems that
// keep times to the nanosecond take them from a clock that advances by a tick (10 ms at most);
// the others are given two seconds, as FAT keeps them, and anything unknown a little more.
qint64 timeStepNanoseconds(const FilePlace& place)
{
    constexpr qint64 second = 1000000000;
    if (g_fileTimeStep > 0)
        return g_fileTimeStep * second;
    struct statfs info {};
    if (!place.found() || ::fstatfs(place.folder(), &info) != 0)
        return 3 * second;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
    case 0x2FC12FC1: // zfs
    case 0x794C7630: // overlayfs
        return 30 * 1000000;
    default:
        return 3 * second;
    }
}

} // namespace

struct ProfileFileCache::Data {
    QStringList sections;
    QString pathText;
    Stamp stamp;
    bool settled = false; // the file had not changed for a while when it was read
    std::vector<ExcerptPlace> places; // none for a file read whole (UTF-16)
    std::optional<ProfileFile> file;
};

ProfileFileCache::ProfileFileCache(QStringList sections)
    : d(std::make_unique<Data>())
{
    d->sections = std::move(sections);
}

ProfileFileCache::~ProfileFileCache() = default;

void ProfileFileCache::clear()
{
    d->file.reset();
}

const ProfileFile& ProfileFileCache::read(const QString& pathText, QString* problem)
{
    if (problem)
        problem->clear();
    const FilePlace place = FilePlace::find(pathText);
    Stamp stamp = stampOf(place);
    const bool sameFile = d->file && d->pathText == pathText && d->stamp == stamp;
    if (sameFile && d->settled)
        return *d->file;

    // File times advance in steps: a file changed within the last step could change again
    // without a new stamp, so its bytes are compared next time instead.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 step = timeStepNanoseconds(place);
    const auto before = [&](const timespec& t) {
        return (qint64(now.tv_sec) - t.tv_sec) * 1000000000 + (now.tv_nsec - t.tv_nsec) > step;
    };
    // Something that is there but is no regular file, or cannot be read, is read as empty,
    // and again next time. A cp1252 file is scanned as it is read and only its wanted
    // sections are kept; a UTF-16 one is read whole.
    SectionExcerpt excerpt(d->sections);
    bool wide = false;
    bool first = true;
    // The stamp kept is the file the read opened, whatever the name shows by now.
    struct stat opened {};
    bool read = readFileInPieces(
        place,
        [&](QByteArrayView piece) {
            wide = first && piece.startsWith("\xFF\xFE");
            first = false;
            return !wide && excerpt.take(piece);
        },
        problem, &opened);
    QByteArray bytes = excerpt.bytes();
    if (wide) {
        const std::optional<QByteArray> whole = readFileBytes(place, problem, &opened);
        read = whole.has_value();
        bytes = whole.value_or(QByteArray());
    }
    stamp = read ? stampOf(opened) : Stamp{};
    d->settled = read && before(stamp.modified) && before(stamp.changed);
    d->stamp = stamp;
    d->places = excerpt.places();
    if (d->file && d->pathText == pathText && d->file->bytes() == bytes)
        return *d->file;
    d->pathText = pathText;
    d->file.emplace(std::move(bytes), d->sections);
    return *d->file;
}

namespace {

// The writes applied to an open cp1252 file of which only the sections the writes go to were
// kept (the first of each name, with where each starts in kept and in the file), as
// editProfile would apply them to the whole file: the kept sections edited as one file, each
// running to the next one's header there as it runs to the next header in the file, and the
// other sections of the file going back between them, each gap just before the header that
// follows it (no edit touches a header line). A new section goes after the file's last byte.
std::optional<ProfileEdit> editKept(const QByteArray& kept, const std::vector<ExcerptPlace>& places,
                                    const FileToReplace& file, const QList<ProfileWrite>& writes)
{
    if (!file.exists() || writes.isEmpty())
        return std::nullopt;
    QStringList written;
    for (const ProfileWrite& write : writes)
        written << write.section;
    const std::vector<Span> spans = findSections(Narrow{reinterpret_cast<const uchar*>(kept.constData()), kept.size()}, written);
    const bool newSection = !std::all_of(spans.begin(), spans.end(), [](const Span& span) { return span.found(); });

    const ProfileEdit inKept = editProfile(kept, writes);
    std::vector<ProfileEdit::Piece> pieces = inKept.pieces;
    // The new sections editProfile put at the end of the kept bytes, without the line end it
    // put first for them: whether one is needed depends on the file's own last byte.
    QByteArray tail;
    if (newSection) {
        if (pieces.empty() || !pieces.back().added)
            return std::nullopt; // the writes were refused
        tail = inKept.added.sliced(pieces.back().begin, pieces.back().size);
        pieces.pop_back();
        if (tail.startsWith("\r\n"))
            tail.remove(0, 2);
    }
    const auto sectionEnd = [&](std::size_t k) { // in the file
        const qsizetype end = k + 1 < places.size() ? places[k + 1].excerpt : kept.size();
        return places[k].file + (end - places[k].excerpt);
    };
    ProfileEdit out;
    out.oldFile = file.fd();
    out.added = inKept.added.first(inKept.added.size() - (newSection ? inKept.pieces.back().size : 0));
    std::size_t next = 0; // the first kept section none of whose bytes went out yet
    for (const ProfileEdit::Piece& piece : pieces) {
        if (piece.added) {
            out.pieces.push_back(piece);
            continue;
        }
        for (qsizetype at = piece.begin, end = piece.begin + piece.size; at < end;) {
            const auto after = std::upper_bound(places.begin(), places.end(), at,
                                                [](qsizetype x, const ExcerptPlace& p) { return x < p.excerpt; });
            if (after == places.begin())
                return std::nullopt;
            const std::size_t k = std::size_t(after - places.begin()) - 1;
            if (k >= next) {
                if (k != next || at != places[k].excerpt)
                    return std::nullopt; // a section would lose the gap before it
                const qint64 gapFrom = k == 0 ? 0 : sectionEnd(k - 1);
                out.keep(gapFrom, places[k].file - gapFrom);
                ++next;
            }
            const qsizetype stop = std::min(end, after == places.end() ? kept.size() : after->excerpt);
            out.keep(places[k].file + (at - places[k].excerpt), stop - at);
            at = stop;
        }
    }
    if (next != places.size())
        return std::nullopt;
    const qint64 restFrom = places.empty() ? 0 : sectionEnd(places.size() - 1);
    if (restFrom > file.size())
        return std::nullopt; // the file grew while it was read
    out.keep(restFrom, file.size() - restFrom);
    qint64 expected = inKept.size() - kept.size() + file.size();
    if (newSection) {
        expected -= inKept.pieces.back().size;
        std::optional<char> last;
        if (!out.pieces.empty() && out.pieces.back().added)
            last = out.lastByte();
        else if (!out.pieces.empty() && ::pread(file.fd(), &last.emplace(), 1, out.pieces.back().begin + out.pieces.back().size - 1) != 1)
            return std::nullopt;
        if (last && !isLineEnd(uchar(*last)))
            tail.prepend("\r\n");
        out.add(tail);
        expected += tail.size();
    }
    if (out.size() != expected)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<ProfileEdit> ProfileFileCache::editAsRead(const QString& pathText, const FileToReplace& file,
                                                        const QList<ProfileWrite>& writes) const
{
    // A file read whole (UTF-16) has no places, nor one without any of the sections kept.
    if (!d->file || d->pathText != pathText || !d->settled || !file.exists() || d->places.empty()
        || !(stampOf(file.info()) == d->stamp))
        return std::nullopt;
    // Every write must go into a section kept here, or into one the file lacks: the file was
    // scanned for the kept ones only.
    for (const ProfileWrite& write : writes) {
        if (!d->sections.contains(write.section, Qt::CaseInsensitive))
            return std::nullopt;
    }
    return editKept(d->file->bytes(), d->places, file, writes);
}

std::optional<ProfileEdit> editOpenProfile(const FileToReplace& file, const QList<ProfileWrite>& writes)
{
    if (!file.exists() || writes.isEmpty())
        return std::nullopt;
    QStringList written;
    for (const ProfileWrite& write : writes)
        written << write.section;
    SectionExcerpt excerpt(written);
    bool wide = false;
    bool first = true;
    int errorNumber = 0;
    const bool read = readInPieces(
        file.fd(),
        [&](QByteArrayView piece) {
            wide = first && piece.startsWith("\xFF\xFE");
            first = false;
            return !wide && excerpt.take(piece);
        },
        &errorNumber);
    if (!read || wide)
        return std::nullopt;
    return editKept(excerpt.bytes(), excerpt.places(), file, writes);
}

void simulateCoarseFileTimes(int seconds)
{
    g_fileTimeStep = seconds;
}

} // namespace platform
