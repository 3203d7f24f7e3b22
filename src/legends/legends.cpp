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

} // namespace

int LoadLegends(const QString& folder)
{
    g_legends = {blankRecord()};

    QString path = folder;
    if (!path.endsWith(u'\\'))
        path += u'\\';
    const QString code = languageCode();
    path += QStringLiteral("PelVORMsg_") + code + QStringLiteral(".txt");

    std::optional<QStringList> lines;
    if (isPlainName(code))
        lines = platform::readTextLines(path);
    if (!lines || lines->isEmpty()) {
        askToDebug(QStringLiteral("Une erreur non gérée est survenue dans la procédure LoadLegends().\r\n"
                                  "Voulez-vous déboguer le code maintenant ?"));
        g_legends = {blankRecord()};
        return -1;
    }

    g_legends.clear();
    g_legends.reserve(lines->size());
    for (const QString& line : *lines)
        g_legends.append(recordOf(line));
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
