#include "lsp/lspwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <tuple>
#include <unistd.h>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/interruptedsaves.h"
#include "platform/saverecord.h"
#include "platform/textfile.h"
#include "store/escape.h"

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
    const std::optional<QString> doubled = store::escapedPath(path);
    if (!doubled)
        return std::nullopt;
    return QLatin1Char('"') + escapeQuotes(*doubled) + QLatin1Char('"');
}

std::optional<QString> numberLiteral(const QString& text)
{
    // "1,600" under English settings is sixteen hundred to the user and 1.6 to the add-on:
    // a text that reads two ways is never written as either.
    const platform::NumberStatus status = platform::testSingle(text);
    if (status == platform::NumberStatus::NotANumber || status == platform::NumberStatus::Ambiguous
        || !platform::toDouble(text))
        return std::nullopt;
    QString number = text.trimmed();
    // The parser took at most one decimal mark, the regional one or either of these.
    number.replace(QLocale().decimalPoint(), QLatin1String("."));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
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

namespace {

// The LSP text in cp1252, or nullopt with error naming the setting and the character.
std::optional<QByteArray> lspBytes(const SaveFiles& files, QString* error)
{
    QByteArray bytes;
    for (qsizetype n = 0; n < files.lspLines.size(); ++n) {
        const QString& line = files.lspLines[n];
        const std::optional<QByteArray> encoded = platform::encodeCp1252(line);
        if (encoded) {
            bytes += *encoded + "\r\n";
            continue;
        }
        // "(setq name ..." names its setting; other lines are named by their number.
        static const QString setq = QStringLiteral("(setq ");
        const qsizetype nameEnd = line.indexOf(u' ', setq.size());
        const QString what = line.startsWith(setq) && nameEnd > setq.size()
                                 ? platform::say("Le réglage « %1 »", "The setting “%1”")
                                       .arg(line.mid(setq.size(), nameEnd - setq.size()))
                                 : platform::say("La ligne %1", "Line %1").arg(n + 1);
        if (error)
            *error = platform::fileErrorMessage(files.lspPath, platform::unencodableProblem(what, line));
        return std::nullopt;
    }
    return bytes;
}

} // namespace

namespace {

// The save itself, under its lock; what it found of earlier saves cut off goes into told.
bool writeLocked(const SaveFiles& files, QString* error, SaveState* state, QList<platform::InterruptedSave>* told)
{
    for (const platform::ProfileWrite& write : files.iniWrites) {
        const QString problem = platform::profileWriteProblem(write);
        if (!problem.isEmpty()) {
            if (error)
                *error = platform::fileErrorMessage(files.iniPath, problem);
            return false;
        }
    }
    // Each file is found once; everything after goes through the folder found, so that a
    // folder swapped on the way meanwhile cannot send the save elsewhere.
    platform::FilePlace ini = platform::FilePlace::find(files.iniPath);
    platform::FilePlace lspFile = platform::FilePlace::find(files.lspPath);
    // An unreadable var.ini is said to be so, whatever its permission bits also say.
    if (!platform::checkReadable(ini, error))
        return false;
    const std::optional<QByteArray> lsp = lspBytes(files, error);
    // Two names of one file are refused: writing both would leave one's text in place of the other's.
    const auto writable = [&] {
        return platform::checkReplaceFile(lspFile, error) && platform::checkReplaceFile(ini, error)
               && platform::checkDistinctFiles(ini, lspFile, error);
    };
    if (!lsp || !writable())
        return false;
    platform::runCheckedHook();
    // Another save into the same var.ini, from another page or another run, waits for this
    // one to end, and reads var.ini only then: neither loses the other's settings, and no
    // LSP file stands beside a var.ini without its settings.
    // The lock also tells which files the names lead to now, after any save this one waited
    // for: those are the files checked again and built on.
    const platform::Deadline deadline = platform::saveDeadline();
    platform::SaveLock lock;
    if (!lock.acquire({&ini, &lspFile}, error, &deadline) || !writable())
        return false;
    // A save of these files cut off earlier, from this run or another, is put right first: a
    // page opened before it would otherwise build on a half-written var.ini.
    if (!platform::settleJournalsOf({&ini, &lspFile}, deadline, told, error))
        return false;
    platform::runSaveStep(platform::SaveStep::Locked);
    // Open until the save ends: its bytes make the new var.ini, or put the old one back.
    std::optional<platform::FileToReplace> oldIni = platform::openFileToReplace(ini, error);
    if (!oldIni || !platform::checkWholeUnits(files.iniPath, *oldIni, error))
        return false;
    // The new var.ini is the old file's own ranges with the new lines between them, never a
    // copy of the whole file; a var.ini unchanged since this run read it is not read again,
    // and one that changed is scanned again through a small buffer.
    std::optional<platform::ProfileEdit> iniEdit;
    if (files.iniAsRead)
        iniEdit = files.iniAsRead->editAsRead(files.iniPath, *oldIni, files.iniWrites);
    if (!iniEdit)
        iniEdit = platform::editOpenProfile(*oldIni, files.iniWrites);
    if (!iniEdit) {
        const std::optional<QByteArray> bytes = oldIni->readAll(error);
        if (!bytes)
            return false;
        iniEdit = platform::editProfile(*bytes, files.iniWrites);
    }

    // Both new files are whole and on the disk before either replaces its file: a full disk
    // or a crash up to here leaves both old files. Both are written before either is synced,
    // so that the disk takes them together. A file whose folder takes no new file
    // (installations that create both files and then lock the folder) is written where it is
    // instead, and only that one.
    // Declared first, so that it goes last, once the old files kept aside are gone: a save cut
    // off between its renames, or before those are gone, leaves it for the next one to settle.
    platform::SaveRecord record;
    platform::FileReplacement newIni;
    platform::FileReplacement newLsp;
    bool iniInPlace = false;
    bool lspInPlace = false;
    const auto write = [&](platform::FileReplacement& replacement, const platform::FilePlace& place,
                           const QList<platform::FilePart>& parts, bool& inPlace) {
        if (replacement.write(place, parts, error, &record))
            return true;
        inPlace = replacement.mustWriteInPlace();
        return inPlace;
    };
    if (!write(newIni, ini, iniEdit->parts(), iniInPlace) || !write(newLsp, lspFile, {*lsp}, lspInPlace))
        return false;
    // A file written in place is known by its text: the old one, and the new.
    std::optional<QByteArray> oldIniBytes;
    QByteArray newIniBytes;
    std::optional<QByteArray> oldLspBytes;
    if (iniInPlace) {
        if (!(oldIniBytes = oldIni->readAll(error)))
            return false;
        newIniBytes = platform::applyProfileWrites(*oldIniBytes, files.iniWrites);
    }
    if (lspInPlace) {
        const std::optional<platform::FileToReplace> oldLsp = platform::openFileToReplace(lspFile, error);
        if (!oldLsp || !(oldLspBytes = oldLsp->readAll(error)))
            return false;
    }
    // The record of every file the save writes is written while the disk takes the new files,
    // and synced after them, before any has a name or is touched in place: whatever a cut
    // leaves is in a record (a file made with a name is in one from before it is made). Best
    // kept: without it a cut-off save is still whole file by file, only not told.
    QList<platform::SavedFile> saved;
    for (const auto& [place, replacement, inPlace, oldText, newText] :
         {std::tuple(&ini, &newIni, iniInPlace, &oldIniBytes, QByteArrayView(newIniBytes)),
          std::tuple(&lspFile, &newLsp, lspInPlace, &oldLspBytes, QByteArrayView(*lsp))}) {
        platform::SavedFile file;
        file.place = place;
        file.inPlace = inPlace;
        file.replaces = inPlace || replacement->replaces();
        if (inPlace) {
            file.oldFile = place->info();
            file.oldText = **oldText;
            file.newText = newText;
        } else {
            file.oldFile = replacement->replacedFile();
            file.newFile = replacement->newFile();
            file.temporaryName = replacement->temporaryName();
            file.unnamed = replacement->unnamed();
        }
        saved.append(file);
    }
    const bool recorded = record.keep(saved);
    if ((!iniInPlace && !newIni.sync(error)) || (!lspInPlace && !newLsp.sync(error)))
        return false;
    if (recorded)
        (void)record.sync();
    platform::runSaveStep(platform::SaveStep::Written);
    const auto inPlace = [&](QList<platform::FileContent> contents, QString* message) {
        const platform::InPlaceResult result = platform::writeFilesInPlace(contents, message);
        if (state && result == platform::InPlaceResult::Damaged)
            *state = SaveState::FileDamaged;
        return result;
    };
    if (iniInPlace && lspInPlace) {
        const platform::InPlaceResult result =
            inPlace({{&ini, newIniBytes}, {&lspFile, *lsp}}, error);
        if (state && result == platform::InPlaceResult::Written)
            *state = SaveState::BothWritten;
        return result == platform::InPlaceResult::Written;
    }

    // Two renames cannot be one, so a crash between them leaves one file new. var.ini goes
    // first: it is what the page shows and the LSP file is made from, so the page then shows
    // the new settings and the next OK writes the LSP file that goes with them. The other
    // order would leave the add-on running settings the page no longer shows.
    const bool iniExisted = ini.exists();
    if ((!iniInPlace && !newIni.name(error)) || (!lspInPlace && !newLsp.name(error)))
        return false;
    // var.ini holds the new settings and the LSP file the old ones: the message says so, and
    // the caller never tells the user that nothing was saved.
    const auto iniAhead = [&](const QString& why) {
        if (state && *state != SaveState::FileDamaged)
            *state = SaveState::VarIniWritten;
        if (error)
            *error += why;
        return false;
    };
    if (iniInPlace) {
        if (inPlace({{&ini, newIniBytes}}, error)
            != platform::InPlaceResult::Written)
            return false;
    } else if (!newIni.commit(error)) {
        // Another program's file in the way, which could not be traded back: the new var.ini
        // is in place all the same, and the LSP file is not.
        if (newIni.placed())
            return iniAhead(platform::say("\nLes nouveaux réglages sont pourtant dans « %1 » ; « %2 » n'a pas été "
                                          "écrit et ne lui correspond donc plus. Enregistrez de nouveau.",
                                          "\nThe new settings are nevertheless in “%1”; “%2” was not written and "
                                          "therefore no longer matches it. Save again.")
                                .arg(files.iniPath, files.lspPath));
        return false;
    }
    platform::runSaveStep(platform::SaveStep::FirstPlaced);
    bool lspPlaced = false;
    if (lspInPlace) {
        const platform::InPlaceResult result = inPlace({{&lspFile, *lsp}}, error);
        if (result == platform::InPlaceResult::Damaged)
            return false;
        lspPlaced = result == platform::InPlaceResult::Written;
    } else {
        lspPlaced = newLsp.commit(error);
    }
    if (lspPlaced) {
        // The disk takes the old file's blocks back while the folder is synced, as it does
        // within the rename of a file no one holds open, rather than at the program's end.
        newIni.finish();
        newLsp.finish();
        oldIni->releaseReplaced();
        if (!iniInPlace)
            platform::syncFolder(ini);
        if (!lspInPlace && (iniInPlace || !lspFile.sameFolderAs(ini)))
            platform::syncFolder(lspFile);
        record.remove();
        if (state)
            *state = SaveState::BothWritten;
        return true;
    }

    // The LSP file could not be put in place after all: var.ini goes back as it was, if it is
    // still the file this save put there.
    QString undoReason;
    bool undone = false;
    if (iniInPlace) {
        undone = inPlace({{&ini, *oldIniBytes}}, &undoReason) == platform::InPlaceResult::Written;
    } else if (!(undone = newIni.restore(&undoReason)) && undoReason.isEmpty()) {
        // Not kept aside (a file system that cannot trade two names): its bytes go back.
        if (!ini.leadsTo(newIni.newFile()))
            undoReason = platform::movedDuringSave();
        else if (iniExisted) {
            // The new file is the one under the name now: the old one's bytes replace it.
            ini.hold(&newIni.newFile());
            undone = platform::replaceFile(ini, {oldIni->whole()}, &undoReason);
        }
        else if (!(undone = ::unlinkat(ini.folder(), ini.name().constData(), 0) == 0))
            undoReason = platform::systemErrorReason(errno);
    }
    if (undone)
        return false;
    // The reason alone: the message already names the file.
    if (undoReason.contains(u'\n'))
        undoReason = undoReason.section(u'\n', 1);
    if (!undoReason.isEmpty())
        undoReason[0] = undoReason[0].toLower();
    if (undoReason.endsWith(u'.'))
        undoReason.chop(1);
    return iniAhead(platform::say("\nLes nouveaux réglages sont pourtant déjà dans « %1 », dont l'ancienne version "
                                  "n'a pas pu être remise en place (%2) : « %3 » ne lui correspond donc plus. "
                                  "Enregistrez de nouveau.",
                                  "\nThe new settings are nevertheless already in “%1”, whose old version could not "
                                  "be put back (%2): “%3” therefore no longer matches it. Save again.")
                        .arg(files.iniPath, undoReason, files.lspPath));
}

} // namespace

bool writeSaveFiles(const SaveFiles& files, QString* error, SaveState* state)
{
    if (state)
        *state = SaveState::NothingWritten;
    QList<platform::InterruptedSave> told;
    const bool written = writeLocked(files, error, state, &told);
    // Told once the lock is let go: another save into the folder waits for no one's reading.
    platform::tellInterruptedSaves(told, written);
    return written;
}

} // namespace lsp
