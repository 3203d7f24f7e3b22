#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/profile.h"

namespace lsp {

// The LSP file is AutoLISP code that the add-on loads: every value a user or a settings
// file supplies goes in as a string literal or as a checked number, never as code.

// "(setq " + name + " " + value + closer.
QString settingLine(const QString& name, const QString& value, const QString& closer);

// A text as an AutoLISP string literal: between double quotes, "\" and "\"" escaped.
QString stringLiteral(const QString& text);

// A path as a string literal: every backslash doubled as the add-on expects (and the
// escaped form checked against the longest text the program hands over), a double quote
// escaped. nullopt when the escaped path would be too long.
std::optional<QString> pathLiteral(const QString& path);

// A text typed under the regional settings as an AutoLISP number: blanks around it
// dropped, the decimal mark (regional, point or comma) written as a point, a leading or trailing point
// given its zero (".5" is not a number to AutoLISP), a leading "+" dropped. The digits are
// kept as typed, so "2.0" stays a real and "2" an integer. nullopt when the text is not a
// number (platform::toDouble: either decimal mark), reads two ways under the regional
// settings ("1,600" under English ones: platform::NumberStatus::Ambiguous) or lies beyond
// double precision.
std::optional<QString> numberLiteral(const QString& text);

// "(setq " + name + " (list " + each entry as a string literal and a blank + "))".
QString listLine(const QString& name, const QStringList& entries);

// The two files of one save. LSP lines are written with CR LF in cp1252; var.ini receives
// the key writes in order.
struct SaveFiles {
    QString lspPath;
    QStringList lspLines;
    QString iniPath;
    QList<platform::ProfileWrite> iniWrites;
    // What this run last read of var.ini, when it has: a var.ini unchanged since is not read
    // again (see ProfileFileCache::editAsRead).
    const platform::ProfileFileCache* iniAsRead = nullptr;
};

// What a save left on disk.
enum class SaveState {
    BothWritten,    // the save is done
    NothingWritten, // both files are as they were: the user may simply try again
    // var.ini holds the new settings but the LSP file is still the old one: the LSP could
    // not be put in place and the old var.ini could not be put back (the message says so)
    VarIniWritten,
    // A file written in place could not be put back after a failed write: it may hold part
    // of its new content and part of its old one (the message names it)
    FileDamaged,
};

// Writes both files whole or neither. Everything is checked first (the var.ini writes
// before the LSP text, so that a refused character is named with its setting); then the new
// var.ini and the new LSP file are written in full and synced beside the old ones, and only
// then put in place, one rename right after the other. On failure returns false and sets
// error to a message in the program's language that names the file, the setting where there
// is one, and the reason.
// When state is given it tells what is on disk after a failure, so that the caller never tells
// the user that nothing was saved when var.ini was.
bool writeSaveFiles(const SaveFiles& files, QString* error, SaveState* state = nullptr);

} // namespace lsp
