#include "lsp/lspwriter.h"

#include <QFile>
#include <QLocale>

#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/escape.h"
#include "store/settingsstore.h"

namespace lsp {
namespace {

QString escapeQuotes(QString text)
{
    return text.replace(QLatin1Char('"'), QLatin1String("\\\""));
}

} // namespace

QString settingLine(const QString& name, const QString& value, const QString& closer)
{
    return QLatin1String("(setq ") + name + QLatin1Char(' ') + value + closer;
}

QString stringLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + escapeQuotes(escaped) + QLatin1Char('"');
}

std::optional<QString> pathLiteral(const QString& path)
{
    if (!store::EscapeBackslashes(path))
        return std::nullopt;
    const QString doubled = store::settings().text(store::Group::EscapedPath, store::key::EscapedPath);
    return QLatin1Char('"') + escapeQuotes(doubled) + QLatin1Char('"');
}

std::optional<QString> numberLiteral(const QString& text)
{
    if (platform::testSingle(text) == platform::NumberStatus::NotANumber || !platform::toDouble(text))
        return std::nullopt;
    QString number = text.trimmed();
    const QString separator = QLocale().decimalPoint();
    number.replace(separator, QLatin1String("."));
    if (number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative)
        number.remove(0, 1);
    if (number.startsWith(QLatin1Char('.')))
        number.prepend(QLatin1Char('0'));
    const qsizetype exponent = number.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const qsizetype mantissaEnd = exponent < 0 ? number.size() : exponent;
    if (mantissaEnd > 0 && number.at(mantissaEnd - 1) == QLatin1Char('.'))
        number.insert(mantissaEnd, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + number : number;
}

QString listLine(const QString& name, const QStringList& entries)
{
    QString line = QLatin1String("(setq ") + name + QLatin1String(" (list ");
    for (const QString& entry : entries)
        line += stringLiteral(entry) + QLatin1Char(' ');
    return line + QLatin1String("))");
}

bool writeSaveFiles(const SaveFiles& files, QString* error)
{
    QString text;
    for (const QString& line : files.lspLines)
        text += line + QLatin1String("\r\n");
    const auto bytes = platform::encodeCp1252(text);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("Le fichier « %1 » ne peut pas contenir certains caractères saisis.")
                         .arg(files.lspPath);
        return false;
    }
    if (!platform::checkReplaceFile(files.lspPath, error)
        || !platform::checkProfileWrites(files.iniPath, files.iniWrites, error))
        return false;

    const std::optional<QByteArray> previous = platform::readFileBytes(files.lspPath);
    if (!platform::replaceFile(files.lspPath, *bytes, error))
        return false;
    if (platform::writeProfileStrings(files.iniPath, files.iniWrites, error))
        return true;
    // var.ini could not be written after all: leave the LSP file as it was.
    if (previous)
        platform::replaceFile(files.lspPath, *previous, nullptr);
    else if (const auto native = platform::nativePath(files.lspPath))
        QFile::remove(*native);
    return false;
}

} // namespace lsp
