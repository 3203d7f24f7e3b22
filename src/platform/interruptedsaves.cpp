/*
 * Settles what interrupted saves left in the journal folder, and words what became of it for the
 * user. Three paths lead in: recoverInterruptedSaves goes through the whole folder,
 * settleJournalsOf looks only at what concerns the places it is given, and SettledRead brackets
 * the reading of one file between begin and end. They share one order: the file's lock first, then
 * the leftover through takeLeftBehind, then settleJournal or settleRecord. Journals are dealt with
 * before records. What happened is gathered as InterruptedSave entries, whose outcome and reason
 * choose the wording in interruptedSavesMessage and tellInterruptedSaves.
 */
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
    // The texts returned here have no capital and no final full stop, because the callers set them
    // in the middle of a sentence, after a colon, and add the stop themselves.
    switch (save.reason) {
    case Reason::Gone: return say("il n'existe plus", "it no longer exists");
    case Reason::AnotherFile: return say("un autre fichier porte maintenant son nom", "another file now has its name");
    case Reason::NotWritable: return say("vous ne pouvez pas l'écrire", "you may not write it");
    case Reason::OtherNames: return say("il porte d'autres noms (liens physiques)", "it has other names (hard links)");
    case Reason::ChangedSince:
        return say("il a été modifié depuis d'une façon que le programme ne reconnaît pas",
                   "it has been changed since in a way the program does not recognise");
    case Reason::SystemError: return systemErrorReason(save.errorNumber);
    // A detail from the reader wins; the error number is used only when there is none.
    case Reason::Unreadable:
        return say("son journal ne peut pas être lu (%1)", "its journal cannot be read (%1)")
            .arg(save.detail.isEmpty() ? systemErrorReason(save.errorNumber) : save.detail);
    // Said ends up here: the reason is in save.detail, or has to be found again from the path.
    default: break;
    }
    // The place as it is found now, in the program's language: why it cannot be reached.
    const FilePlace place = FilePlace::find(save.pathText);
    // Only the last line of a detail is kept, as the lines before it would repeat what the
    // paragraph says: "A\nB." gives "B.". An empty detail comes from a place that was not found,
    // since the lock that would have filled it was then never tried.
    QString why = !save.detail.isEmpty() ? save.detail.section(u'\n', -1)
                  : place.status() == FilePlace::Status::Refused
                      ? place.problem()
                      : say("son dossier « %1 » n'existe plus", "its folder “%1” no longer exists").arg(place.missingFolder());
    // The sentence around the fragment has its own full stop; without this "B." would end in two.
    if (why.endsWith(u'.'))
        why.chop(1);
    return why;
}

// What the user does about a file that could not be read whole for now: the page's OK reads it
// again, and saves nothing until it has.
QString readAgainLater()
{
    return say("Dans un instant, OK le relira et la page montrera vos réglages.",
               "In a moment, OK will read it again and the page will show your settings.");
}

// A fragment as the start of a sentence.
QString capitalised(QString fragment)
{
    // Indexing the first character of an empty string is out of range, so an empty fragment goes
    // back as it came.
    if (!fragment.isEmpty())
        fragment[0] = fragment[0].toUpper();
    return fragment;
}

// The order of the tests matters. Unreadable is looked at before the outcome, and is told by the
// journal's name instead of the file's path. Then come Later and PutBack, and whatever remains is
// told as an old text still kept in its journal.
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
        return say("L'enregistrement de « %1 » a été interrompu pendant son écriture. %2 le tient en ce moment : le "
                   "prochain enregistrement de ce fichier le remettra en ordre.",
                   "The save of “%1” was interrupted while it was being written. %2 holds it just now: the next save "
                   "of that file will set it right.")
            .arg(file, capitalised(save.holder.isEmpty() ? say("un autre enregistrement", "another save") : save.holder));
    }
    if (save.outcome == InterruptedSave::Outcome::PutBack) {
        // The fragment brings its own commas, so that with no other user the second marker
        // disappears and leaves no stray punctuation. File and fragment go through one arg call,
        // which fills both markers at once: a file name that itself contains "%2" is not filled in
        // by mistake.
        const QString by = save.otherUser.isEmpty()
                               ? QString()
                               : say(", par l'utilisateur « %1 »,", ", by the user “%1”,").arg(save.otherUser);
        if (save.atSave) {
            return say("Un enregistrement précédent de « %1 »%2 avait été interrompu pendant son écriture : son ancien "
                       "texte a été remis en place avant cet enregistrement.",
                       "An earlier save of “%1”%2 had been interrupted while it was being written: its old text was "
                       "put back before this save.")
                .arg(file, by);
        }
        return say("L'enregistrement de « %1 »%2 a été interrompu pendant son écriture : son ancien texte a été remis "
                   "en place.",
                   "The save of “%1”%2 was interrupted while it was being written: its old text has been put back.")
            .arg(file, by);
    }
    return say("L'enregistrement de « %1 » a été interrompu pendant son écriture, et son ancien texte n'a pas pu être "
               "remis en place : %2. Il est conservé dans « %3 », que vous pourrez effacer une fois repris ce dont "
               "vous avez besoin.",
               "The save of “%1” was interrupted while it was being written, and its old text could not be put back: "
               "%2. It is kept in “%3”, which you may delete once you have taken what you need from it.")
        .arg(file, whyNotPutBack(save), save.journal);
}

// Sorts the record's files by isNew and makes the verb agree with the number of new ones: two new
// and one old give "“a” and “b” hold the new settings, “c” still the old ones".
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

// Returns what there is to tell, in the order found: journals, then records. An empty list means
// either that nothing was left or that the journal folder did not open. The one deadline is shared
// by all the locks, so a long wait for one file leaves less for the next.
QList<InterruptedSave> recoverInterruptedSaves(const Deadline& deadline)
{
    QList<InterruptedSave> found;
    const Fd folder = openJournalFolder(false, nullptr);
    if (!folder.ok())
        return found;
    // Both loops below walk this one list, taken before anything is settled. A name in it may
    // therefore be gone by the time it is read or taken, which is why the loops pass over such
    // entries without a word.
    const QByteArrayList names = sortedEntries(folder.get());
    removeHalfMade(folder.get(), names);
    // The journals first: a file put back holds its old text when its record is read.
    for (const QByteArray& name : names) {
        if (!isJournalName(name))
            continue;
        InterruptedSave save;
        LeftJournal journal;
        // An unreadable journal is told and then left by the test below it; other results than Ok
        // are passed over silently.
        const LeftFile read = readJournal(folder.get(), name, &journal, &save);
        if (read == LeftFile::Unreadable)
            found.append(save);
        // One held is a live save's, or another start's that puts it back: a reader of its
        // file waits for them under the file's lock.
        if (read != LeftFile::Ok)
            continue;
        runSaveStep(SaveStep::JournalRead);
        FilePlace place = FilePlace::find(journal.pathText);
        // Set before the lock is tried, so that if the place or the lock fails, whyNotPutBack goes
        // to its default branch and takes the reason from detail or from the place.
        save.reason = InterruptedSave::Reason::Said;
        SaveLock lock;
        QString why;
        // The lock is tried only on a place that was found; otherwise why stays empty.
        if (!place.found() || !lock.acquire({&place}, &why, &deadline)) {
            // Time running out on a place that exists means someone else has it for now, so it is
            // told as Later. A lock refused before the deadline, or a place not found, is told
            // with its reason, and the journal stays.
            if (place.found() && deadline.passed()) {
                save.outcome = InterruptedSave::Outcome::Later;
                save.holder = lock.holder();
            } else {
                save.detail = why;
            }
            found.append(save);
            continue;
        }
        // The lock is held from here on, so a reason about not reaching the file no longer
        // applies.
        save.reason = InterruptedSave::Reason::None;
        // The journal is taken only once its file is locked, the same order as in settle. Taking
        // them the other way round in one of the two could leave each side holding what the other
        // waits for.
        const Take take = takeLeftBehind(folder.get(), name, journal.file, &deadline);
        if (take == Take::Gone)
            continue; // settled meanwhile by a save that held the lock before this start did
        // Here the file's lock was had but the journal itself is held, so the holder is looked up
        // from the journal's own file and not from the lock.
        if (take == Take::Held) {
            save.outcome = InterruptedSave::Outcome::Later;
            save.holder = lockHolder(journal.file.info);
            found.append(save);
            continue;
        }
        // False means there is nothing to tell about this journal, and settle reads it the same
        // way.
        if (settleJournal(folder.get(), journal, place, &save))
            found.append(save);
    }
    // The second pass runs over all the names again, after the journals have been dealt with.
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
        // Pointers into record.places, not copies, so the record must outlive the lock's use of
        // them. Places that were not found are left out: one file that has vanished does not keep
        // the others from being locked.
        QList<FilePlace*> places;
        for (FilePlace& place : record.places) {
            if (place.found())
                places.append(&place);
        }
        SaveLock lock;
        QString busy;
        // Left for the next save of its files, or a later start.
        if (!lock.acquire(places, &busy, &deadline)
            || takeLeftBehind(folder.get(), name, record.file, &deadline) != Take::Taken)
            continue;
        if (settleRecord(folder.get(), record, &save))
            found.append(save);
    }
    return found;
}

QList<InterruptedSave> recoverInterruptedSaves()
{
    return recoverInterruptedSaves(startDeadline());
}

// The wait counts from this call. Passing the same Deadline on shares one wait, while calling
// again starts a new one.
Deadline startDeadline()
{
    return Deadline::in(StartWait);
}

namespace {

// settleJournalsOf, with why set to the reason alone: a save and a reader head it apart.
bool settle(const QList<const FilePlace*>& places, const Deadline& deadline, QList<InterruptedSave>* told,
            const FilePlace** at, QString* why)
{
    // A folder that does not open is no reason to stop: the list of names is then empty, the
    // journal loop does nothing, and the write marks are still checked on the files themselves.
    const Fd folder = openJournalFolder(false, nullptr);
    const QByteArrayList names = folder.ok() ? sortedEntries(folder.get()) : QByteArrayList();
    for (const FilePlace* place : places) {
        *at = place;
        // A place with no file has no info to make a prefix from, and no mark to look at.
        if (!place->exists())
            continue;
        // Journals are matched by the file's info rather than by its path. The prefix narrows the
        // names down, and journal.of confirms the match once the journal has been read.
        const QByteArray prefix = journalPrefix(place->info());
        for (const QByteArray& name : names) {
            if (!name.startsWith(prefix) || !isJournalName(name))
                continue;
            InterruptedSave save;
            LeftJournal journal;
            // Under the lock of its file, only someone who looks at it holds it, for a moment.
            const LeftFile read = readJournal(folder.get(), name, &journal, &save, &deadline);
            // An unreadable journal passes this test on its prefix alone, as its content cannot
            // confirm the file. It then refuses the save, since it may hold the only copy of the
            // old text.
            if (read == LeftFile::NotOurs || (read == LeftFile::Ok && !journal.of(place->info())))
                continue;
            // Unreadable is mapped to Taken without anything being taken: it only has to get past
            // the two tests below and reach the refusal at the end of the loop.
            const Take take = read == LeftFile::Held ? Take::Held
                              : read == LeftFile::Ok ? takeLeftBehind(folder.get(), name, journal.file, &deadline)
                                                     : Take::Taken;
            if (take == Take::Gone)
                continue; // settled meanwhile
            if (take == Take::Held) {
                *why = say("Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », qu'%2 "
                           "tient verrouillé : le fichier sera remis en place dès qu'il le libérera. Réessayez dans un "
                           "instant.",
                           "An interrupted save of this file left its old text in “%1”, which %2 holds locked: the "
                           "file will be put back as soon as it lets it go. Try again in a moment.")
                           .arg(save.journal, lockHolder(journal.file.info));
                return false;
            }
            // The messages then name the file by the path the caller's place has, also when the
            // journal could not be read.
            save.pathText = place->pathText();
            // Three ways out for a readable journal: nothing to tell, put back and told, or
            // neither, which falls through to the refusal it shares with the unreadable ones.
            if (read == LeftFile::Ok) {
                if (!settleJournal(folder.get(), journal, *place, &save))
                    continue;
                if (save.outcome == InterruptedSave::Outcome::PutBack) {
                    told->append(save);
                    continue;
                }
            }
            *why = say("Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », et le "
                       "programme ne peut pas le remettre en place : %2. Reprenez-y ce dont vous avez besoin, puis "
                       "supprimez-le : l'enregistrement pourra alors se faire.",
                       "An interrupted save of this file left its old text in “%1”, and the program cannot put it "
                       "back: %2. Take what you need from it, then delete it: the save can then go ahead.")
                       .arg(save.journal, whyNotPutBack(save));
            // The first refusal ends the work. The caller's at still points to this place, and
            // told keeps what was put back before it.
            return false;
        }
        // What another user's save left, or this user's whose journal is gone: the file's mark.
        InterruptedSave save;
        // Looked at after the file's journals, so the mark is judged once they have been settled.
        // A failure here has set why and refuses as a journal does.
        if (!settleWriteMark(*place, &save, why))
            return false;
        if (save.outcome == InterruptedSave::Outcome::PutBack)
            told->append(save);
    }
    // The records are in that folder too, so nothing is left to do without it.
    if (!folder.ok())
        return true;
    // Records whose every file this save has locked; the rest are for a start, or for a save
    // of their own files. One that cannot be read is for a start to tell, not every save.
    const auto locked = [&](const FilePlace& file) {
        // A file that is no longer found does not hold a record back; the others must match one of
        // the caller's places. If even one does not, the record stays for later.
        return !file.found() || std::any_of(places.begin(), places.end(), [&](const FilePlace* place) {
                   return place->found() && place->sameFolderAs(file);
               });
    };
    for (const QByteArray& name : names) {
        if (!isRecordName(name))
            continue;
        InterruptedSave save;
        LeftRecord record;
        // Taking comes last, so a record whose files are not all covered is never taken. Nothing
        // in this loop refuses the save: a record that cannot be handled is passed over.
        if (readRecord(folder.get(), name, &record, &save) != LeftFile::Ok
            || !std::all_of(record.places.begin(), record.places.end(), locked)
            || takeLeftBehind(folder.get(), name, record.file, &deadline) != Take::Taken)
            continue;
        if (settleRecord(folder.get(), record, &save))
            told->append(save);
    }
    return true;
}

} // namespace

// Needs the places locked by the caller, as settle takes no file lock itself. Returns false with
// error headed by the path of the place that refused.
bool settleJournalsOf(const QList<const FilePlace*>& places, const Deadline& deadline,
                      QList<InterruptedSave>* told, QString* error)
{
    // A list of its own, so that atSave is set on this call's entries and not on those told
    // already holds.
    QList<InterruptedSave> found;
    const FilePlace* at = nullptr;
    QString why;
    const bool settled = settle(places, deadline, &found, &at, &why);
    for (InterruptedSave& save : found)
        save.atSave = true;
    // Appended even on failure: files put back before the refusal have changed and must be told.
    told->append(found);
    // The pointer is read only when settle refused, and settle sets it before each of its
    // refusals. With an empty list of places it stays null, but settle then returns true.
    return settled || fail(error, at->pathText(), why);
}

// Gets the file ready to be read, with its lock if it can be had, or without it if the file looks
// quiet. After true, the caller reads and then calls end, which releases the lock or checks that
// nothing moved. After false, no lock is kept and why is set.
bool SettledRead::begin(const QString& pathText, const Deadline& deadline, QList<InterruptedSave>* told,
                        QString* why)
{
    m_place = FilePlace::find(pathText);
    m_locked = false;
    m_seen.reset();
    // Nothing to lock or settle; the reader finds out for itself that the place is not there.
    if (!m_place.found())
        return true;
    QString busy;
    m_locked = m_lock.acquire({&m_place}, &busy, &deadline);
    if (m_locked) {
        const FilePlace* at = nullptr;
        QString reason;
        // Called directly and not through settleJournalsOf: atSave is not set, as no save follows,
        // and the reason gets a heading about reading.
        if (settle({&m_place}, deadline, told, &at, &reason))
            return true;
        // Released here because the caller does not go on to read.
        m_lock.release();
        m_locked = false;
        *why = say("« %1 » ne peut pas être lu pour l'instant.\n%2", "“%1” cannot be read for now.\n%2")
                   .arg(messagePath(pathText), reason);
        return false;
    }
    // Without the lock, m_seen keeps the file's state from before the reading, for end to compare
    // with.
    if (quiet(&m_seen))
        return true;
    // With no holder known, the reason is the last line of what the lock reported; with one, the
    // user is told to try again in a moment.
    const QString holder = m_lock.holder();
    *why = holder.isEmpty()
               ? say("« %1 » est en cours d'écriture, ou a été laissé à moitié écrit, et son verrou n'a pas pu être "
                     "pris : %2",
                     "“%1” is being written, or was left half-written, and its lock could not be had: %2")
                     .arg(messagePath(pathText), busy.section(u'\n', -1))
               : say("« %1 » est en cours d'écriture, ou a été laissé à moitié écrit, et %2 tient son verrou en ce "
                     "moment. %3",
                     "“%1” is being written, or was left half-written, and %2 holds its lock just now. %3")
                     .arg(messagePath(pathText), holder, readAgainLater());
    return false;
}

bool SettledRead::end(QString* why)
{
    // The lock was held throughout the reading, so there is nothing to compare.
    if (m_locked) {
        m_lock.release();
        m_locked = false;
        return true;
    }
    std::optional<struct stat> now;
    // The second look must be quiet as well, and match the first: both without a readable file, or
    // both with the same state. A file that appeared in between has a value now and none in
    // m_seen, so it counts as changed. Comparing has_value first also keeps sameState from reading
    // an empty optional.
    const bool unchanged = quiet(&now) && now.has_value() == m_seen.has_value() && (!now || sameState(*now, *m_seen));
    if (!m_place.found() || unchanged)
        return true;
    *why = say("« %1 » a changé pendant qu'il était lu, sans que son verrou ait pu être pris. %2",
               "“%1” changed while it was read, and its lock could not be had. %2")
               .arg(messagePath(m_place.pathText()), readAgainLater());
    return false;
}

// True if there is no sign of an unfinished write in place: no mark on the file, and no journal
// name with its prefix. It takes no lock, so the answer holds only for the moment it is asked,
// which is why end asks again.
bool SettledRead::quiet(std::optional<struct stat>* seen) const
{
    // Emptied first, so that a return before the file is opened leaves "no file" and not an older
    // state.
    seen->reset();
    OpenedFile opened = m_place.openCurrent(FilePlace::Access::Read);
    // No file, or one that cannot be read: nothing half-written is read, and the reader tells
    // what it cannot read itself.
    if (!opened.ok())
        return true;
    *seen = opened.info;
    // A mark is there from before a write in place touches the file until it is whole again.
    if (writeMarkOf(opened.fd.get()))
        return false;
    const Fd folder = openJournalFolder(false, nullptr);
    if (!folder.ok())
        return true;
    // Names are enough here: no journal is opened, so this check does not get in the way of
    // someone holding one.
    const QByteArray prefix = journalPrefix(opened.info);
    const QByteArrayList names = entriesOf(folder.get());
    return std::none_of(names.begin(), names.end(),
                        [&](const QByteArray& name) { return name.startsWith(prefix) && isJournalName(name); });
}

QString interruptedSavesMessage(const QList<InterruptedSave>& saves, bool savedNow)
{
    QList<const InterruptedSave*> journals;
    QList<const InterruptedSave*> records;
    // FilesDisagree marks a record; every other outcome is treated as a journal's. The lists hold
    // pointers into saves, which outlives them here.
    for (const InterruptedSave& save : saves)
        (save.outcome == InterruptedSave::Outcome::FilesDisagree ? records : journals).append(&save);
    QStringList paragraphs;
    if (journals.size() > TellEach) {
        const auto count = [&](InterruptedSave::Outcome outcome) {
            return std::count_if(journals.begin(), journals.end(), [&](const InterruptedSave* save) {
                // Unreadable journals are kept out of both counts whatever their outcome says, and
                // so fall among those left as they are.
                return save->outcome == outcome && save->reason != InterruptedSave::Reason::Unreadable;
            });
        };
        const auto putBack = count(InterruptedSave::Outcome::PutBack);
        const auto later = count(InterruptedSave::Outcome::Later);
        // What remains after the two counts: of 5 journals, 2 put back and 1 held leave 2, the
        // unreadable ones included.
        const auto left = journals.size() - putBack - later;
        paragraphs << say("%1 enregistrements écrits sur place ont été interrompus. Remis en place : %2 ; tenus en ce "
                          "moment par un autre programme : %3 ; laissés en l'état : %4.",
                          "%1 saves written in place were interrupted. Put back: %2; held by another program just "
                          "now: %3; left as they are: %4.")
                          .arg(journals.size())
                          .arg(putBack)
                          .arg(later)
                          .arg(left);
        // The two kinds of journal need opposite advice, keep it or delete it when done, so each
        // sentence is added only when its count is not zero.
        if (later > 0) {
            paragraphs.last() += say(" Le prochain enregistrement de chacun des fichiers tenus le remettra en ordre "
                                     "avec son journal : ne supprimez pas ces journaux.",
                                     " The next save of each file held will set it right with its journal: do not "
                                     "delete those journals.");
        }
        if (left > 0) {
            paragraphs.last() += say(" Les journaux de ceux laissés en l'état sont dans « %1 » : vous pourrez "
                                     "supprimer chacun d'eux une fois repris ce dont vous avez besoin.",
                                     " The journals of those left as they are are in “%1”: you may delete each of "
                                     "them once you have taken what you need from it.")
                                     .arg(journalFolderPath());
        }
    } else {
        for (const InterruptedSave* save : journals)
            paragraphs << journalParagraph(*save);
    }
    // Counted apart from the journals: 3 journals and 4 records give three paragraphs and then one
    // summary.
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
    // Added only to something already told, so that an ordinary save with nothing to report still
    // gives an empty text.
    if (savedNow && !paragraphs.isEmpty())
        paragraphs << say("Cet enregistrement-ci a réussi : vos réglages sont enregistrés.",
                          "This save succeeded: your settings are saved.");
    return paragraphs.join(QStringLiteral("\n\n"));
}

void tellInterruptedSaves(const QList<InterruptedSave>& saves, bool savedNow)
{
    const QString text = interruptedSavesMessage(saves, savedNow);
    // An empty text means no dialog at all.
    if (text.isEmpty())
        return;
    // One entry settled by a save is enough for the title to speak of an earlier save.
    const bool atSave = std::any_of(saves.begin(), saves.end(), [](const InterruptedSave& save) { return save.atSave; });
    prompter().information(atSave ? say("Enregistrement précédent interrompu", "Earlier save interrupted")
                                  : say("Enregistrement interrompu", "Interrupted save"),
                           text);
}

} // namespace platform
