#include "platform/textfile.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

// 0x80 to 0x9F; the five bytes cp1252 leaves undefined map to their C1 code points.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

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

qint64 g_writeFailureAfter = -1;

// The folder part of a path text, for messages.
QString folderText(const QString& pathText)
{
    qsizetype cut = pathText.size();
    while (cut > 0 && pathText[cut - 1] != u'\\' && pathText[cut - 1] != u'/')
        --cut;
    while (cut > 1 && (pathText[cut - 1] == u'\\' || pathText[cut - 1] == u'/'))
        --cut;
    return cut == 0 ? QStringLiteral(".") : pathText.left(cut);
}

bool fail(QString* error, const QString& pathText, const QString& reason)
{
    if (error)
        *error = fileErrorMessage(pathText, reason);
    return false;
}

bool isReadOnly(const QFileInfo& info)
{
    const auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(info.permissions() & anyWrite);
}

// The checks shared by checkReplaceFile and replaceFile; gives the native path.
std::optional<QString> writableTarget(const QString& pathText, QString* error)
{
    const std::optional<QString> native = nativePath(pathText);
    if (!native) {
        fail(error, pathText, QStringLiteral("Ce chemin ne désigne aucun fichier de cet ordinateur."));
        return std::nullopt;
    }
    const QFileInfo info(*native);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        fail(error, pathText, QStringLiteral("Le dossier « %1 » n'existe pas.").arg(folderText(pathText)));
        return std::nullopt;
    }
    if (info.isDir()) {
        fail(error, pathText, QStringLiteral("C'est un dossier, pas un fichier."));
        return std::nullopt;
    }
    if (info.exists() && isReadOnly(info)) {
        fail(error, pathText, QStringLiteral("Le fichier est en lecture seule."));
        return std::nullopt;
    }
    return native;
}

} // namespace

QString decodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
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

QString fileErrorMessage(const QString& pathText, const QString& reason)
{
    return QStringLiteral("Impossible d'enregistrer le fichier « %1 ».\n%2").arg(pathText, reason);
}

std::optional<QByteArray> readFileBytes(const QString& pathText)
{
    const std::optional<QString> native = nativePath(pathText);
    if (!native || !QFileInfo(*native).isFile())
        return std::nullopt;
    QFile file(*native);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QStringList> readTextLines(const QString& pathText)
{
    const std::optional<QByteArray> bytes = readFileBytes(pathText);
    if (!bytes)
        return std::nullopt;
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes->size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes->at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(decodeCp1252(bytes->mid(start, i - start)));
        if (c == '\r' && i + 1 < size && bytes->at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(decodeCp1252(bytes->mid(start)));
    return lines;
}

bool checkReplaceFile(const QString& pathText, QString* error)
{
    return writableTarget(pathText, error).has_value();
}

bool replaceFile(const QString& pathText, const QByteArray& bytes, QString* error)
{
    const std::optional<QString> native = writableTarget(pathText, error);
    if (!native)
        return false;

    // QSaveFile writes next to the file and renames over it on commit; a QSaveFile left
    // uncommitted removes its temporary file.
    QSaveFile file(*native);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(error, pathText,
                    QStringLiteral("Impossible de créer un fichier dans le dossier « %1 » (%2).")
                        .arg(folderText(pathText), file.errorString()));
    }
    const bool simulatedFailure = g_writeFailureAfter >= 0;
    bool written = false;
    if (simulatedFailure)
        file.write(bytes.left(g_writeFailureAfter));
    else
        written = file.write(bytes) == bytes.size();
    if (!written) {
        const QString reason = simulatedFailure ? QStringLiteral("disque plein") : file.errorString();
        file.cancelWriting();
        return fail(error, pathText, QStringLiteral("L'écriture a échoué (%1).").arg(reason));
    }
    if (!file.commit()) {
        return fail(error, pathText, QStringLiteral("Le fichier n'a pas pu être remplacé (%1).").arg(file.errorString()));
    }
    return true;
}

void simulateWriteFailure(qint64 afterBytes)
{
    g_writeFailureAfter = afterBytes;
}

} // namespace platform
