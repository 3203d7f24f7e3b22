#include "platform/interruptedsaves.h"

#include "platform/fileops.h"
#include "platform/journalfolder.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/saverecord.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

// More saves to tell than this are told in one sentence: one paragraph each would make a
// message no one reads.
constexpr qsizetype TellEach = 3;
// What a start waits, all its locks together, for saves under way.
constexpr int StartWait = 2000;

// Why a journal's old text could not be put back, as a fragment.
QString whyNotPutBack(const InterruptedSave& save)
{
    using Reason = InterruptedSave::Reason;
    switch (save.reason) {
    case Reason::Gone: return say("il n'existe plus", "it no longer exists");
    case Reason::AnotherFile: return say("un autre fichier porte maintenant son nom", "another file now has its name");
    case Reason::NotWritable: return say("vous ne pouvez pas l'écrire", "you may not write it");
    case Reason::OtherNames: return say("il porte d'autres noms (liens physiques)", "it has other names (hard links)");
    case Reason::ChangedSince:
        return say("il a été modifié depuis d'une façon que le programme ne reconnaît pas",
                   "it has been changed since in a way the program does not recognise");
    case Reason::SystemError: return systemErrorReason(save.errorNumber);
    case Reason::Unreadable:
        return say("son journal ne peut pas être lu (%1)", "its journal cannot be read (%1)")
            .arg(save.detail.isEmpty() ? systemErrorReason(save.errorNumber) : save.detail);
    default: break;
    }
    // The place as it is found now, in the program's language: why it cannot be reached.
    const FilePlace place = FilePlace::find(save.pathText);
    QString why = !save.detail.isEmpty() ? save.detail.section(u'\n', -1)
                  : place.status() == FilePlace::Status::Refused
                      ? place.problem()
                      : say("son dossier « %1 » n'existe plus", "its folder “%1” no longer exists").arg(place.missingFolder());
    if (why.endsWith(u'.'))
        why.chop(1);
    return why;
}

QString journalParagraph(const InterruptedSave& save)
{
    if (save.reason == InterruptedSave::Reason::Unreadable) {
        return say("Un enregistrement interrompu a laissé « %1 », qui ne peut pas être lu (%2) : le programme n'y "
                   "touche pas.",
                   "An interrupted save left “%1”, which cannot be read (%2): the program leaves it alone.")
            .arg(save.journal, save.detail.isEmpty() ? systemErrorReason(save.errorNumber) : save.detail);
    }
    const QString file = messagePath(save.pathText);
    if (save.outcome == InterruptedSave::Outcome::Later) {
        return say("L'enregistrement de « %1 » a été interrompu pendant son écriture. Un autre enregistrement le tient "
                   "en ce moment : le prochain enregistrement de ce fichier le remettra en ordre.",
                   "The save of “%1” was interrupted while it was being written. Another save holds it just now: the "
                   "next save of that file will set it right.")
            .arg(file);
    }
    if (save.outcome == InterruptedSave::Outcome::PutBack) {
        return say("L'enregistrement de « %1 » a été interrompu pendant son écriture : son ancien texte a été remis en "
                   "place.",
                   "The save of “%1” was interrupted while it was being written: its old text has been put back.")
            .arg(file);
    }
    return say("L'enregistrement de « %1 » a été interrompu pendant son écriture, et son ancien texte n'a pas pu être "
               "remis en place : %2. Il est conservé dans « %3 », que vous pourrez effacer une fois repris ce dont "
               "vous avez besoin.",
               "The save of “%1” was interrupted while it was being written, and its old text could not be put back: "
               "%2. It is kept in “%3”, which you may delete once you have taken what you need from it.")
        .arg(file, whyNotPutBack(save), save.journal);
}

QString recordParagraph(const InterruptedSave& save)
{
    QStringList newFiles;
    QStringList oldFiles;
    for (const InterruptedSave::PlacedFile& file : save.files)
        (file.isNew ? newFiles : oldFiles) << say("« %1 »", "“%1”").arg(messagePath(file.pathText));
    const QString separator = say(" et ", " and ");
    return say("Un enregistrement a été interrompu entre ses fichiers : %1 %2 les nouveaux réglages, %3 encore les "
               "anciens. Ouvrez la page et appuyez sur OK pour les enregistrer de nouveau.",
               "A save was interrupted between its files: %1 %2 the new settings, %3 still the old ones. Open the "
               "page and press OK to save them again.")
        .arg(newFiles.join(separator),
             newFiles.size() > 1 ? say("contiennent", "hold") : say("contient", "holds"),
             oldFiles.join(separator));
}


// The journal folder's names, sorted: journals, then records, in one order for everyone.
QByteArrayList sortedEntries(int folder)
{
    QByteArrayList names = entriesOf(folder);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QList<InterruptedSave> recoverInterruptedSaves()
{
    QList<InterruptedSave> found;
    const Fd folder = openJournalFolder(false, nullptr);
    if (!folder.ok())
        return found;
    const QByteArrayList names = sortedEntries(folder.get());
    removeHalfMade(folder.get(), names);
    const Deadline deadline = Deadline::in(StartWait);
    // The journals first: a file put back holds its old text when its record is read.
    for (const QByteArray& name : names) {
        if (!isJournalName(name))
            continue;
        InterruptedSave save;
        LeftJournal journal;
        const LeftFile read = readJournal(folder.get(), name, &journal, &save);
        if (read == LeftFile::Unreadable)
            found.append(save);
        if (read != LeftFile::Ok)
            continue;
        runSaveStep(SaveStep::JournalRead);
        FilePlace place = FilePlace::find(journal.pathText);
        save.reason = InterruptedSave::Reason::Said;
        SaveLock lock;
        QString why;
        if (!place.found() || !lock.acquire({&place}, &why, &deadline)) {
            if (place.found() && deadline.passed())
                save.outcome = InterruptedSave::Outcome::Later;
            else
                save.detail = why;
            found.append(save);
            continue;
        }
        save.reason = InterruptedSave::Reason::None;
        // Settled meanwhile by a save that held the lock before this start did.
        if (!takeLeftBehind(folder.get(), name, journal.file))
            continue;
        if (settleJournal(folder.get(), journal, place, &save))
            found.append(save);
    }
    for (const QByteArray& name : names) {
        if (!isRecordName(name))
            continue;
        InterruptedSave save;
        LeftRecord record;
        const LeftFile read = readRecord(folder.get(), name, &record, &save);
        if (read == LeftFile::Unreadable)
            found.append(save);
        if (read != LeftFile::Ok)
            continue;
        QList<FilePlace*> places;
        for (FilePlace& place : record.places) {
            if (place.found())
                places.append(&place);
        }
        SaveLock lock;
        QString busy;
        // Left for the next save of its files, or a later start.
        if (!lock.acquire(places, &busy, &deadline) || !takeLeftBehind(folder.get(), name, record.file))
            continue;
        if (settleRecord(folder.get(), record, &save))
            found.append(save);
    }
    return found;
}

bool settleJournalsOf(const QList<const FilePlace*>& places, const Deadline& deadline,
                      QList<InterruptedSave>* told, QString* error)
{
    const Fd folder = openJournalFolder(false, nullptr);
    if (!folder.ok())
        return true;
    const QByteArrayList names = sortedEntries(folder.get());
    for (const FilePlace* place : places) {
        if (!place->exists())
            continue;
        const QByteArray prefix = journalPrefix(place->info());
        for (const QByteArray& name : names) {
            if (!name.startsWith(prefix) || !isJournalName(name))
                continue;
            InterruptedSave save;
            LeftJournal journal;
            // Under the lock of its file, only someone who looks at it holds it, for a moment.
            const LeftFile read = readJournal(folder.get(), name, &journal, &save, &deadline);
            if (read == LeftFile::NotOurs || (read == LeftFile::Ok && !journal.of(place->info())))
                continue;
            if (read == LeftFile::Held) {
                return fail(error, place->pathText(),
                            say("Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », "
                                "qu'un autre programme tient verrouillé : réessayez dans un instant.",
                                "An interrupted save of this file left its old text in “%1”, which another program "
                                "holds locked: try again in a moment.")
                                .arg(save.journal));
            }
            save.pathText = place->pathText();
            if (read == LeftFile::Ok) {
                if (!takeLeftBehind(folder.get(), name, journal.file, &deadline))
                    continue; // settled meanwhile
                if (!settleJournal(folder.get(), journal, *place, &save))
                    continue;
                if (save.outcome == InterruptedSave::Outcome::PutBack) {
                    told->append(save);
                    continue;
                }
            }
            return fail(error, place->pathText(),
                        say("Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », et le "
                            "programme ne peut pas le remettre en place : %2. Reprenez-y ce dont vous avez besoin, "
                            "puis supprimez-le : l'enregistrement pourra alors se faire.",
                            "An interrupted save of this file left its old text in “%1”, and the program cannot put "
                            "it back: %2. Take what you need from it, then delete it: the save can then go ahead.")
                            .arg(save.journal, whyNotPutBack(save)));
        }
    }
    // Records whose every file this save has locked; the rest are for a start, or for a save
    // of their own files. One that cannot be read is for a start to tell, not every save.
    const auto locked = [&](const FilePlace& file) {
        return !file.found() || std::any_of(places.begin(), places.end(), [&](const FilePlace* place) {
                   return place->found() && place->sameFolderAs(file);
               });
    };
    for (const QByteArray& name : names) {
        if (!isRecordName(name))
            continue;
        InterruptedSave save;
        LeftRecord record;
        if (readRecord(folder.get(), name, &record, &save) != LeftFile::Ok
            || !std::all_of(record.places.begin(), record.places.end(), locked)
            || !takeLeftBehind(folder.get(), name, record.file, &deadline))
            continue;
        if (settleRecord(folder.get(), record, &save))
            told->append(save);
    }
    return true;
}

QString interruptedSavesMessage(const QList<InterruptedSave>& saves)
{
    QList<const InterruptedSave*> journals;
    QList<const InterruptedSave*> records;
    for (const InterruptedSave& save : saves)
        (save.outcome == InterruptedSave::Outcome::FilesDisagree ? records : journals).append(&save);
    QStringList paragraphs;
    if (journals.size() > TellEach) {
        const auto count = [&](InterruptedSave::Outcome outcome) {
            return std::count_if(journals.begin(), journals.end(),
                                 [&](const InterruptedSave* save) { return save->outcome == outcome; });
        };
        const auto putBack = count(InterruptedSave::Outcome::PutBack);
        const auto later = count(InterruptedSave::Outcome::Later);
        paragraphs << say("%1 enregistrements écrits sur place ont été interrompus (remis en place : %2 ; laissés en "
                          "l'état : %3). Ce qu'ils ont laissé est dans « %4 » : vous pourrez le supprimer une fois "
                          "repris ce dont vous avez besoin.",
                          "%1 saves written in place were interrupted (put back: %2; left as they are: %3). What "
                          "they left is in “%4”: you may delete it once you have taken what you need from it.")
                          .arg(journals.size())
                          .arg(putBack)
                          .arg(journals.size() - putBack - later)
                          .arg(journalFolderPath());
        if (later > 0) {
            paragraphs.last() += say(" %1 d'entre eux sont tenus en ce moment par un autre enregistrement : le "
                                     "prochain enregistrement de chacun de ces fichiers le remettra en ordre.",
                                     " %1 of them are held by another save just now: the next save of each of "
                                     "those files will set it right.")
                                     .arg(later);
        }
    } else {
        for (const InterruptedSave* save : journals)
            paragraphs << journalParagraph(*save);
    }
    if (records.size() > TellEach) {
        paragraphs << say("%1 enregistrements ont été interrompus entre leurs fichiers : certains fichiers contiennent "
                          "les nouveaux réglages, d'autres encore les anciens. Ouvrez chaque page et appuyez sur OK "
                          "pour les enregistrer de nouveau.",
                          "%1 saves were interrupted between their files: some files hold the new settings, others "
                          "still the old ones. Open each page and press OK to save them again.")
                          .arg(records.size());
    } else {
        for (const InterruptedSave* save : records)
            paragraphs << recordParagraph(*save);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

void tellInterruptedSaves(const QList<InterruptedSave>& saves)
{
    const QString text = interruptedSavesMessage(saves);
    if (!text.isEmpty())
        prompter().information(say("Enregistrement interrompu", "Interrupted save"), text);
}

} // namespace platform
