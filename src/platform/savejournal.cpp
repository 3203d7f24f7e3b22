#include "platform/savejournal.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

const QByteArray Heading = "dremlin: the old text of a file written in place, then its new text\n";
const QByteArray Suffix = ".journal";

// A header fits in this: a path, percent-encoded, takes a few KiB at the most.
constexpr qsizetype HeaderLimit = 16 * 1024;
// The most a journal keeps, old and new text together: far beyond any settings file, and what a
// start reads at the most, whatever lies in the folder.
constexpr qint64 JournalLimit = 256ll * 1024 * 1024;

// Lines a person can read too: the journal is where the user finds the old text when the
// program cannot put it back.
QByteArray header(const QString& pathText, const struct stat& info, qint64 offset, qsizetype oldSize,
                  qsizetype newSize)
{
    return Heading + "file: " + encodedName(toSystemBytes(pathText)) + "\ndevice: "
           + QByteArray::number(quint64(info.st_dev)) + "\ninode: " + QByteArray::number(quint64(info.st_ino))
           + "\nfrom byte: " + QByteArray::number(offset) + "\nold bytes: " + QByteArray::number(oldSize)
           + "\nnew bytes: " + QByteArray::number(newSize) + "\n\n";
}

// What a write cut off (a killed process or a power cut) can leave of a range the save wrote:
// the old or the new size, or one between while the file grows, and each byte the old text's,
// the new text's, or a zero where the system had not yet written the block out. A file that
// fits is put back; anything else is someone else's doing and is not touched.
bool tornBySave(QByteArrayView tail, QByteArrayView oldTail, QByteArrayView newTail)
{
    if (tail.size() < std::min(oldTail.size(), newTail.size()) || tail.size() > std::max(oldTail.size(), newTail.size()))
        return false;
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const char byte = tail[i];
        if (byte != 0 && !(i < oldTail.size() && byte == oldTail[i]) && !(i < newTail.size() && byte == newTail[i]))
            return false;
    }
    return true;
}

const char MarkName[] = "user.dremlin.journal";
// On a journal whose file was marked.
const char MarkedName[] = "user.dremlin.marked";
const QByteArray MarkHeading = "dremlin: a save writes this file in place\n";
const QByteArrayList MarkKeys = {"user", "journal", "from byte", "old bytes", "old digest", "new bytes", "new digest"};
// A mark fits in this: a path, percent-encoded, takes a few KiB at the most.
constexpr ssize_t MarkLimit = 16 * 1024;

QByteArray digestOf(QByteArrayView text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QByteArray markText(const WriteMark& mark)
{
    return MarkHeading + "user: " + QByteArray::number(mark.user) + "\njournal: " + encodedName(mark.journal)
           + "\nfrom byte: " + QByteArray::number(mark.offset) + "\nold bytes: " + QByteArray::number(mark.oldSize)
           + "\nold digest: " + mark.oldDigest + "\nnew bytes: " + QByteArray::number(mark.newSize)
           + "\nnew digest: " + mark.newDigest;
}

} // namespace

bool SaveJournal::keep(const FilePlace& place, int file, const struct stat& info, qint64 offset,
                       QByteArrayView oldTail, QByteArrayView newTail, QString* error)
{
    // The caller adds that nothing was saved.
    const auto refuse = [&](const QString& reason) {
        return fail(error, place.pathText(),
                    say("Son ancien texte n'a pas pu être mis à l'abri avant de l'écrire sur place. %1",
                        "Its old text could not be kept safe before writing it in place. %1")
                        .arg(reason));
    };
    // What a start would not read is not kept.
    if (oldTail.size() + newTail.size() > JournalLimit)
        return refuse(say("Le texte à mettre à l'abri dépasse %1 Mio.", "The text to keep is over %1 MiB.")
                          .arg(JournalLimit / (1024 * 1024)));
    QString problem;
    Fd folder = openJournalFolder(true, &problem);
    if (!folder.ok())
        return refuse(problem.isEmpty() ? sentence(systemErrorReason(ENOENT)) : problem);
    const QByteArray name = journalPrefix(info) + randomName(Suffix);
    if (!m_file.keep(folder.release(), name,
                     {header(place.pathText(), info, offset, oldTail.size(), newTail.size()), oldTail, newTail}))
        return refuse(say("Le dossier « %1 » n'a pas pu le recevoir : %2.", "The folder “%1” could not take it: %2.")
                          .arg(journalFolderPath(), systemErrorReason(errno)));
    m_path = journalShown(name);
    const WriteMark mark{::geteuid(), toSystemBytes(m_path), offset, oldTail.size(), digestOf(oldTail),
                         newTail.size(), digestOf(newTail)};
    const QByteArray text = markText(mark);
    m_marked = Fd(duplicate(file));
    if (m_marked.ok() && ::fsetxattr(file, MarkName, text.constData(), size_t(text.size()), 0) == 0 && syncFile(file)) {
        // The journal says its file was marked: once the mark is gone, whoever cleared it found
        // the file whole (another user who may read the journal put it back, say), and the
        // journal is no longer needed. Best kept: without it the journal is settled as before.
        (void)::fsetxattr(m_file.fd(), MarkedName, "1", 1, 0);
        return true;
    }
    const int errorNumber = errno;
    m_marked.reset();
    // A disk that keeps no mark on a file (no extended attributes) still serves a file no one
    // else may write: this user's own journal is all anyone who may write it needs.
    if ((errorNumber == ENOTSUP || errorNumber == EOPNOTSUPP) && !othersMayWrite(info))
        return true;
    (void)::fremovexattr(file, MarkName);
    m_file.remove();
    return refuse(errorNumber == ENOTSUP || errorNumber == EOPNOTSUPP
                      ? say("Le disque ne permet pas de marquer le fichier pendant qu'il est écrit sur place "
                            "(attributs étendus) : les autres utilisateurs qui peuvent l'écrire ne sauraient pas "
                            "qu'il peut être à moitié écrit.",
                            "The disk allows no mark on the file while it is written in place (extended "
                            "attributes): the other users who may write it would not know it may be half-written.")
                      : say("Le fichier n'a pas pu être marqué avant d'être écrit sur place : %1.",
                            "The file could not be marked before being written in place: %1.")
                            .arg(systemErrorReason(errorNumber)));
}

void SaveJournal::remove()
{
    // The mark first: a mark whose journal is gone could only be judged by its digests.
    if (m_marked.ok() && !clearWriteMark(m_marked.get()))
        return;
    m_marked.reset();
    m_file.remove();
}

std::optional<WriteMark> writeMarkOf(int fd)
{
    QByteArray text(1024, Qt::Uninitialized);
    ssize_t size = ::fgetxattr(fd, MarkName, text.data(), size_t(text.size()));
    if (size < 0 && errno == ERANGE) {
        size = ::fgetxattr(fd, MarkName, nullptr, 0);
        text.resize(qsizetype(std::clamp<ssize_t>(size, 0, MarkLimit)));
        size = size > 0 && size <= MarkLimit ? ::fgetxattr(fd, MarkName, text.data(), size_t(text.size())) : -1;
    }
    if (size <= 0 || !text.startsWith(MarkHeading))
        return std::nullopt;
    text.truncate(size);
    const std::optional<QByteArrayList> values =
        valuesOf(QByteArrayView(text).sliced(MarkHeading.size()), MarkKeys, false);
    if (!values)
        return std::nullopt;
    WriteMark mark;
    bool ok[5] = {};
    mark.user = uid_t((*values)[0].toUInt(&ok[0]));
    mark.journal = QByteArray::fromPercentEncoding((*values)[1]);
    mark.offset = (*values)[2].toLongLong(&ok[1]);
    mark.oldSize = (*values)[3].toLongLong(&ok[2]);
    mark.oldDigest = (*values)[4];
    mark.newSize = (*values)[5].toLongLong(&ok[3]);
    mark.newDigest = (*values)[6];
    ok[4] = mark.offset >= 0 && mark.oldSize >= 0 && mark.newSize >= 0 && mark.oldSize <= JournalLimit
            && mark.newSize <= JournalLimit && mark.oldDigest.size() == 64 && mark.newDigest.size() == 64
            && mark.journal.startsWith('/');
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    return mark;
}

bool clearWriteMark(int fd)
{
    if (::fremovexattr(fd, MarkName) != 0)
        return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
    return syncFile(fd);
}

bool holdsMarkedText(int fd, const WriteMark& mark)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    const qint64 size = qint64(now.st_size) - mark.offset;
    QByteArray tail;
    if ((size != mark.oldSize && size != mark.newSize) || !readAt(fd, mark.offset, size, &tail))
        return false;
    const QByteArray digest = digestOf(tail);
    return (size == mark.newSize && digest == mark.newDigest) || (size == mark.oldSize && digest == mark.oldDigest);
}

bool isJournalName(const QByteArray& name)
{
    return name.endsWith(Suffix);
}

QByteArray journalPrefix(const struct stat& file)
{
    return QByteArray::number(quint64(file.st_dev)) + '-' + QByteArray::number(quint64(file.st_ino)) + '-';
}

namespace {

// The header of a journal open as fd (info: its state), read into journal; the body is read
// only when its file may need it.
LeftFile parseJournal(int fd, const struct stat& info, LeftJournal* journal, InterruptedSave* found)
{
    const auto unreadable = [&](const QString& why) {
        found->reason = InterruptedSave::Reason::Unreadable;
        found->errorNumber = errno;
        found->detail = why;
        return LeftFile::Unreadable;
    };
    const QString incomplete = say("il est incomplet", "it is incomplete");
    QByteArray head;
    if (!readAt(fd, 0, std::min<qint64>(info.st_size, HeaderLimit), &head))
        return unreadable(errno ? QString() : incomplete);
    errno = 0;
    if (!head.startsWith(Heading))
        return unreadable(say("ce n'est pas un journal de ce programme", "it is not a journal of this program"));
    const qsizetype end = head.indexOf("\n\n", Heading.size());
    if (end < 0)
        return unreadable(incomplete);
    const std::optional<QByteArrayList> values = valuesOf(
        QByteArrayView(head).sliced(Heading.size(), end - Heading.size()),
        {"file", "device", "inode", "from byte", "old bytes", "new bytes"}, false);
    if (!values)
        return unreadable(incomplete);
    bool ok[5] = {};
    journal->pathText = fromSystemBytes(QByteArray::fromPercentEncoding((*values)[0]));
    journal->device = dev_t((*values)[1].toULongLong(&ok[0]));
    journal->inode = ino_t((*values)[2].toULongLong(&ok[1]));
    journal->offset = (*values)[3].toLongLong(&ok[2]);
    journal->oldSize = (*values)[4].toLongLong(&ok[3]);
    journal->newSize = (*values)[5].toLongLong(&ok[4]);
    journal->body = end + 2;
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || journal->pathText.isEmpty()
        || journal->offset < 0 || journal->oldSize < 0 || journal->newSize < 0)
        return unreadable(incomplete);
    if (journal->oldSize > JournalLimit || journal->newSize > JournalLimit
        || journal->oldSize + journal->newSize > JournalLimit)
        return unreadable(say("il est plus grand qu'aucun journal de ce programme",
                              "it is larger than any journal of this program"));
    if (journal->body + journal->oldSize + journal->newSize != info.st_size)
        return unreadable(incomplete);
    found->pathText = journal->pathText;
    return LeftFile::Ok;
}

// The file a cut-off save left, open for writing where the user may write it (writable), else
// for reading: whoever owns it, one that holds its new or old text needs nothing more, and one
// that needs its old text back is put back by whoever may write it (a group's file).
OpenedFile openToSettle(const FilePlace& place, bool* writable)
{
    OpenedFile opened = place.openChecked(FilePlace::Access::ReadWrite);
    *writable = opened.ok() && !isReadOnly(opened.info.st_mode);
    if (!opened.ok() && !opened.moved)
        opened = place.openChecked(FilePlace::Access::Read);
    return opened;
}

enum class Settled {
    Whole,    // the file holds the new or the old text: the journal is no longer needed
    PutBack,  // its old text is back
    Kept,     // left as it is: found says why
};

// The file of a journal (kept: the journal, open; mark: the file's mark that names this very
// journal, cleared once the file is whole), brought whole where a cut-off write is all that
// changed it: see settleJournal.
Settled settleFileOf(int kept, const LeftJournal& journal, const FilePlace& place,
                     const std::function<bool(const WriteMark&)>& marksThis, InterruptedSave* found)
{
    using Reason = InterruptedSave::Reason;
    const auto notPutBack = [&](Reason reason, int errorNumber = 0, const QString& detail = QString()) {
        found->reason = reason;
        found->errorNumber = errorNumber;
        found->detail = detail;
        return Settled::Kept;
    };
    if (!place.exists())
        return notPutBack(Reason::Gone);
    if (!S_ISREG(place.info().st_mode) || !journal.of(place.info()))
        return notPutBack(Reason::AnotherFile);
    bool writable = false;
    OpenedFile opened = openToSettle(place, &writable);
    if (opened.moved)
        return notPutBack(Reason::AnotherFile);
    if (!opened.ok())
        return notPutBack(Reason::Said, 0, opened.why);
    const int file = opened.fd.get();
    const struct stat& now = opened.info;
    const auto whole = [&](Settled settled) {
        const std::optional<WriteMark> mark = writable ? writeMarkOf(file) : std::nullopt;
        if (mark && marksThis(*mark))
            (void)clearWriteMark(file);
        return settled;
    };
    // A range of another size than any a cut-off write leaves is not read.
    const qint64 tailSize = qint64(now.st_size) - journal.offset;
    if (tailSize < std::min(journal.oldSize, journal.newSize) || tailSize > std::max(journal.oldSize, journal.newSize))
        return notPutBack(Reason::ChangedSince);
    QByteArray oldTail;
    QByteArray newTail;
    QByteArray tail;
    if (!readAt(kept, journal.body, journal.oldSize, &oldTail)
        || !readAt(kept, journal.body + journal.oldSize, journal.newSize, &newTail))
        return notPutBack(Reason::Unreadable, errno, say("il est incomplet", "it is incomplete"));
    if (!readAt(file, journal.offset, tailSize, &tail))
        return notPutBack(Reason::SystemError, errno ? errno : EIO);
    if (tail == newTail || tail == oldTail)
        return whole(Settled::Whole);
    if (!tornBySave(tail, oldTail, newTail))
        return notPutBack(Reason::ChangedSince);
    if (!writable)
        return notPutBack(Reason::NotWritable);
    if (now.st_nlink != 1)
        return notPutBack(Reason::OtherNames);
    if (!rewriteTail(file, journal.offset, oldTail, false))
        return notPutBack(Reason::SystemError, errno);
    found->outcome = InterruptedSave::Outcome::PutBack;
    return whole(Settled::PutBack);
}

} // namespace

LeftFile readJournal(int folder, const QByteArray& name, LeftJournal* journal, InterruptedSave* found,
                     const Deadline* wait)
{
    found->journal = journalShown(name);
    journal->name = name;
    journal->file = openLeftBehind(folder, name, wait);
    if (!journal->file.ok())
        return LeftFile::NotOurs;
    if (journal->file.held)
        return LeftFile::Held;
    return parseJournal(journal->file.fd.get(), journal->file.info, journal, found);
}

bool settleJournal(int folder, const LeftJournal& journal, const FilePlace& place, InterruptedSave* found)
{
    const QByteArray own = toSystemBytes(journalShown(journal.name));
    const auto marksThis = [&](const WriteMark& mark) { return mark.user == ::geteuid() && mark.journal == own; };
    // A journal whose file was marked, and whose file no longer carries that mark, was settled
    // by someone else, who found the file whole or put it back: what changed it since is
    // another save's, built on a whole file. Another file under the name says nothing of the
    // file written: that is told.
    char marked = 0;
    Settled settled = Settled::Kept;
    if (::fgetxattr(journal.file.fd.get(), MarkedName, &marked, 1) == 1 && place.exists() && journal.of(place.info())) {
        const OpenedFile file = place.openChecked(FilePlace::Access::Read);
        const std::optional<WriteMark> mark = file.ok() ? writeMarkOf(file.fd.get()) : std::nullopt;
        if (file.ok() && !(mark && marksThis(*mark)))
            settled = Settled::Whole;
    }
    if (settled == Settled::Kept)
        settled = settleFileOf(journal.file.fd.get(), journal, place, marksThis, found);
    if (settled == Settled::Kept)
        return true;
    if (nameLeadsTo(folder, journal.name.constData(), journal.file.info))
        ::unlinkat(folder, journal.name.constData(), 0);
    return settled == Settled::PutBack;
}

bool settleWriteMark(const FilePlace& place, InterruptedSave* found, QString* why)
{
    if (!place.exists())
        return true;
    bool writable = false;
    const OpenedFile opened = openToSettle(place, &writable);
    if (!opened.ok())
        return true; // what cannot be read is told by the reader itself
    const std::optional<WriteMark> mark = writeMarkOf(opened.fd.get());
    if (!mark)
        return true;
    if (holdsMarkedText(opened.fd.get(), *mark)) {
        if (writable)
            (void)clearWriteMark(opened.fd.get());
        return true;
    }
    const QString user = userName(mark->user);
    const QString journalShownAs = fromSystemBytes(mark->journal);
    const auto refuse = [&](const QString& reason, const QString& remedy) {
        if (why) {
            *why = say("« %1 » est resté à moitié écrit : un enregistrement de l'utilisateur « %2 » a été interrompu "
                       "pendant qu'il l'écrivait, et son ancien texte est dans « %3 », %4.%5",
                       "“%1” was left half-written: a save of the user “%2” was interrupted while it was writing "
                       "it, and its old text is in “%3”, %4.%5")
                       .arg(messagePath(place.pathText()), user, journalShownAs, reason,
                            remedy.isEmpty() ? remedy : u' ' + remedy);
        }
        return false;
    };
    const QString byThatUser = say("Le prochain démarrage du programme par l'utilisateur « %1 », ou son prochain "
                                   "enregistrement de ce fichier, le remettra en place ; un administrateur le peut "
                                   "aussi.",
                                   "The next start of the program by the user “%1”, or their next save of this file, "
                                   "will put it back; an administrator can too.")
                                   .arg(user);
    // A mark of this user's own was settled with its journal: the journal is gone.
    if (mark->user == ::geteuid())
        return refuse(say("qui n'existe plus", "which no longer exists"),
                      say("Le programme ne peut pas le remettre en place.", "The program cannot put it back."));
    // Another user's journal, read only where it is still that user's own file, whole and named
    // by the mark, and whose texts are the ones the mark knows.
    const FilePlace kept = FilePlace::find(fromSystemBytes(mark->journal));
    const OpenedFile journalFile = kept.openChecked(FilePlace::Access::Read);
    if (!journalFile.ok())
        return refuse(say("que vous ne pouvez pas lire", "which you cannot read"), byThatUser);
    LeftJournal journal;
    InterruptedSave read;
    const struct stat& info = journalFile.info;
    QByteArray oldTail;
    QByteArray newTail;
    if (info.st_uid != mark->user || info.st_nlink != 1
        || parseJournal(journalFile.fd.get(), info, &journal, &read) != LeftFile::Ok || journal.offset != mark->offset
        || journal.oldSize != mark->oldSize || journal.newSize != mark->newSize
        || !readAt(journalFile.fd.get(), journal.body, journal.oldSize, &oldTail)
        || !readAt(journalFile.fd.get(), journal.body + journal.oldSize, journal.newSize, &newTail)
        || digestOf(oldTail) != mark->oldDigest || digestOf(newTail) != mark->newDigest)
        return refuse(say("qui ne correspond pas à ce qu'il y a écrit", "which does not match what it wrote"),
                      say("Le programme ne peut pas le remettre en place.", "The program cannot put it back."));
    if (!writable)
        return refuse(say("mais vous ne pouvez pas écrire ce fichier", "but you may not write that file"), byThatUser);
    found->pathText = place.pathText();
    found->journal = journalShownAs;
    found->otherUser = user;
    const auto marksThis = [&](const WriteMark& other) {
        return other.user == mark->user && other.journal == mark->journal;
    };
    if (settleFileOf(journalFile.fd.get(), journal, place, marksThis, found) == Settled::Kept)
        return refuse(say("et le programme ne peut pas le remettre en place", "and the program cannot put it back"),
                      QString());
    return true;
}

} // namespace platform
