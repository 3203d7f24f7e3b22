#include "legends/legends.h"

#include "platform/prompter.h"
#include "platform/textfile.h"
#include "store/settingsstore.h"

#include <QList>

namespace legends {

namespace {

constexpr qsizetype KeyWidth = 4;
constexpr qsizetype TextStart = 5; // character 6: character 5 is a separator, skipped
constexpr qsizetype TextWidth = 255;

const QString Title = QStringLiteral("MainModule");

QList<LegendRecord> g_legends;

LegendRecord blankRecord()
{
    return {QString(KeyWidth, u' '), QString()};
}

LegendRecord recordOf(const QString& line)
{
    return {line.left(KeyWidth).leftJustified(KeyWidth, u' '), line.mid(TextStart, TextWidth)};
}

QString languageCode()
{
    return store::settings().text(store::Group::VarGene, QStringLiteral("x_lang"));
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

// The debugging stop of the original has no meaning for users: Yes ends the program.
void askToDebug(const QString& question)
{
    if (platform::prompter().askYesNo(Title, question))
        platform::quitProgram();
}

// The lines of a language's catalogue, or nothing when it cannot be read.
std::optional<QList<LegendRecord>> readCatalogue(const QString& folder, const QString& code)
{
    if (!isPlainName(code))
        return std::nullopt;
    const std::optional<QStringList> lines = platform::readTextLines(catalogueFile(folder, code));
    if (!lines || lines->isEmpty())
        return std::nullopt;
    QList<LegendRecord> records;
    records.reserve(lines->size());
    for (const QString& line : *lines)
        records.append(recordOf(line));
    return records;
}

} // namespace

QString catalogueFile(const QString& folder, const QString& code)
{
    QString path = folder;
    if (!path.endsWith(u'\\'))
        path += u'\\';
    return path + QStringLiteral("PelVORMsg_") + code + QStringLiteral(".txt");
}

int LoadLegends(const QString& folder)
{
    g_legends = {blankRecord()};
    std::optional<QList<LegendRecord>> records = readCatalogue(folder, languageCode());
    if (!records) {
        askToDebug(QStringLiteral("Une erreur non gérée est survenue dans la procédure LoadLegends().\r\n"
                                  "Voulez-vous déboguer le code maintenant ?"));
        g_legends = {blankRecord()};
        return -1;
    }
    g_legends = std::move(*records);
    return int(g_legends.size());
}

int ReplaceLegends(const QString& folder, const QString& code)
{
    std::optional<QList<LegendRecord>> records = readCatalogue(folder, code);
    if (!records)
        return -1;
    g_legends = std::move(*records);
    return int(g_legends.size());
}

QString GetLegends(int n)
{
    if (n >= 1 && n <= g_legends.size())
        return trimSpaces(g_legends[n - 1].LegendText);

    askToDebug(QStringLiteral("Une erreur non gérée est survenue dans la procédure GetLegends().\r\n")
               + store::settings().text(store::Group::InstallInfo, store::key::InstallDir)
               + QStringLiteral("\\Lang\\PelVORMsg_") + languageCode()
               + QStringLiteral(".txt non trouvé,\r\nvoulez-vous déboguer le code maintenant ?"));
    return QString();
}

int legendCount()
{
    return int(g_legends.size());
}

} // namespace legends
