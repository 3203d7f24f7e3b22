#include "legends/legends.h"

#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "store/settingsstore.h"

#include <algorithm>
#include <optional>
#include <limits>
#include <vector>

namespace legends {

namespace {

constexpr qsizetype KeyWidth = 4;
constexpr qsizetype TextStart = 5; // character 6: character 5 is a separator, skipped
constexpr qsizetype TextWidth = 255;

const QString Title = QStringLiteral("MainModule");

// The catalogue as read: its bytes and, to find line n without a table of every line, the
// start of one line in every 64 and after every 4 KB. A catalogue costs little more than its
// bytes, however many lines it has; a line is decoded when it is asked for.
struct Mark {
    qsizetype line; // from 0
    qsizetype offset;
};

struct Catalogue {
    QByteArray bytes;
    std::vector<Mark> marks{{0, 0}};
    int count = 0;
};

Catalogue g_catalogue;

// Lines end at CR LF, LF or CR; a last line without a line end counts, a final line end
// starts no further line.
Catalogue indexed(QByteArray bytes)
{
    constexpr int LinesBetweenMarks = 64;
    constexpr qsizetype BytesBetweenMarks = 4096;
    Catalogue catalogue;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype line = 0;
    for (qsizetype begin = 0; begin < size; ++line) {
        const Mark& last = catalogue.marks.back();
        if (line - last.line >= LinesBetweenMarks || begin - last.offset >= BytesBetweenMarks)
            catalogue.marks.push_back({line, begin});
        begin = platform::afterLineEnd(data, platform::findLineEnd(data, begin, size), size);
    }
    catalogue.count = int(std::min<qsizetype>(line, std::numeric_limits<int>::max()));
    catalogue.bytes = std::move(bytes);
    return catalogue;
}

// Line n (from 0) as a record: only its first characters are ever looked at.
LegendRecord record(const Catalogue& catalogue, int n)
{
    const auto mark = std::upper_bound(catalogue.marks.begin(), catalogue.marks.end(), n,
                                       [](qsizetype line, const Mark& m) { return line < m.line; })
                      - 1;
    const char* data = catalogue.bytes.constData();
    const qsizetype size = catalogue.bytes.size();
    qsizetype begin = mark->offset;
    for (qsizetype line = mark->line; line < n; ++line)
        begin = platform::afterLineEnd(data, platform::findLineEnd(data, begin, size), size);
    // Only the first characters of the line are ever looked at.
    const qsizetype end = platform::findLineEnd(data, begin, std::min(size, begin + TextStart + TextWidth));
    const auto text = [&](qsizetype from, qsizetype width) {
        from = std::min(begin + from, end);
        return platform::decodeCp1252(QByteArray::fromRawData(data + from, std::min(end - from, width)));
    };
    return {text(0, KeyWidth).leftJustified(KeyWidth, u' '), text(TextStart, TextWidth)};
}

// After a failed load: one blank record.
void keepOneBlankRecord()
{
    g_catalogue = Catalogue();
    g_catalogue.count = 1;
}

QString languageCode()
{
    return store::language();
}

// The code becomes part of a file name: anything but letters and digits could lead the
// name out of the catalogue folder, so such a code names no catalogue at all.
bool isPlainName(const QString& code)
{
    for (const QChar c : code) {
        if (!(c.unicode() < 0x80 && c.isLetterOrNumber()))
            return false;
    }
    return true;
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// The question offers to debug the code; there is no debugger to start here, so Yes ends the
// program, and No carries on with the texts that could be read.
void askToDebug(const QString& question)
{
    if (platform::prompter().askYesNo(Title, question))
        platform::quitProgram();
}

// The catalogue of a language, or nothing when it cannot be read.
// problem, when given, is set as readFileBytes sets it.
std::optional<Catalogue> readCatalogue(const QString& folder, const QString& code, QString* problem = nullptr)
{
    if (!isPlainName(code))
        return std::nullopt;
    std::optional<QByteArray> bytes = platform::readFileBytes(catalogueFile(folder, code), problem);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return indexed(std::move(*bytes));
}

} // namespace

QString catalogueFolder()
{
    return store::settings().text(store::Group::InstallInfo, store::key::InstallDir) + QStringLiteral("\\Lang\\");
}

QString catalogueFile(const QString& folder, const QString& code)
{
    QString path = folder;
    if (!path.endsWith(u'\\'))
        path += u'\\';
    return path + QStringLiteral("PelVORMsg_") + code + QStringLiteral(".txt");
}

int LoadLegends(const QString& folder)
{
    keepOneBlankRecord();
    QString unreadable;
    std::optional<Catalogue> catalogue = readCatalogue(folder, languageCode(), &unreadable);
    if (!catalogue) {
        platform::tellUnreadable(unreadable);
        askToDebug(QStringLiteral("Une erreur non gérée est survenue dans la procédure LoadLegends().\r\n"
                                  "Voulez-vous déboguer le code maintenant ?"));
        keepOneBlankRecord();
        return -1;
    }
    g_catalogue = std::move(*catalogue);
    return g_catalogue.count;
}

int ReplaceLegends(const QString& folder, const QString& code)
{
    std::optional<Catalogue> catalogue = readCatalogue(folder, code);
    // A catalogue without the legends the windows show would leave them blank and ask a
    // question for each missing line: the language in use stays.
    if (!catalogue || catalogue->count < HighestLegendShown || catalogue->bytes.contains('\0'))
        return -1;
    g_catalogue = std::move(*catalogue);
    return g_catalogue.count;
}

QString GetLegends(int n)
{
    if (n >= 1 && n <= g_catalogue.count)
        return trimSpaces(record(g_catalogue, n - 1).LegendText);

    askToDebug(QStringLiteral("Une erreur non gérée est survenue dans la procédure GetLegends().\r\n")
               + catalogueFile(catalogueFolder(), languageCode())
               + QStringLiteral(" non trouvé,\r\nvoulez-vous déboguer le code maintenant ?"));
    return QString();
}

int legendCount()
{
    return g_catalogue.count;
}

} // namespace legends
