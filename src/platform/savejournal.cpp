#include "platform/savejournal.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

} // namespace

bool SaveJournal::keep(const FilePlace& place, const struct stat& info, qint64 offset, QByteArrayView oldTail,
                       QByteArrayView newTail, QString* error)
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
    return true;
}

bool isJournalName(const QByteArray& name)
{
    return name.endsWith(Suffix);
}

QByteArray journalPrefix(const struct stat& file)
{
    return QByteArray::number(quint64(file.st_dev)) + '-' + QByteArray::number(quint64(file.st_ino)) + '-';
}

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
    const int fd = journal->file.fd.get();
    const struct stat& info = journal->file.info;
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

bool settleJournal(int folder, const LeftJournal& journal, const FilePlace& place, InterruptedSave* found)
{
    using Reason = InterruptedSave::Reason;
    const auto notPutBack = [&](Reason reason, int errorNumber = 0, const QString& detail = QString()) {
        found->reason = reason;
        found->errorNumber = errorNumber;
        found->detail = detail;
        return true;
    };
    const auto done = [&] {
        if (nameLeadsTo(folder, journal.name.constData(), journal.file.info))
            ::unlinkat(folder, journal.name.constData(), 0);
        return found->outcome == InterruptedSave::Outcome::PutBack;
    };
    if (!place.exists())
        return notPutBack(Reason::Gone);
    if (!S_ISREG(place.info().st_mode) || !journal.of(place.info()))
        return notPutBack(Reason::AnotherFile);
    // Whoever owns the file: one that holds its new or its old text needs nothing more, and
    // one its old text must go back into is put back by whoever may write it (a group's file).
    OpenedFile opened = place.openChecked(FilePlace::Access::ReadWrite);
    const bool writable = opened.ok() && !isReadOnly(opened.info.st_mode);
    if (!opened.ok() && !opened.moved)
        opened = place.openChecked(FilePlace::Access::Read);
    if (opened.moved)
        return notPutBack(Reason::AnotherFile);
    if (!opened.ok())
        return notPutBack(Reason::Said, 0, opened.why);
    const int file = opened.fd.get();
    const struct stat& now = opened.info;
    // A range of another size than any a cut-off write leaves is not read.
    const qint64 tailSize = qint64(now.st_size) - journal.offset;
    if (tailSize < std::min(journal.oldSize, journal.newSize) || tailSize > std::max(journal.oldSize, journal.newSize))
        return notPutBack(Reason::ChangedSince);
    QByteArray oldTail;
    QByteArray newTail;
    QByteArray tail;
    const int kept = journal.file.fd.get();
    if (!readAt(kept, journal.body, journal.oldSize, &oldTail)
        || !readAt(kept, journal.body + journal.oldSize, journal.newSize, &newTail))
        return notPutBack(Reason::Unreadable, errno, say("il est incomplet", "it is incomplete"));
    if (!readAt(file, journal.offset, tailSize, &tail))
        return notPutBack(Reason::SystemError, errno ? errno : EIO);
    if (tail == newTail || tail == oldTail)
        return done();
    if (!tornBySave(tail, oldTail, newTail))
        return notPutBack(Reason::ChangedSince);
    if (!writable)
        return notPutBack(Reason::NotWritable);
    if (now.st_nlink != 1)
        return notPutBack(Reason::OtherNames);
    if (!rewriteTail(file, journal.offset, oldTail, false))
        return notPutBack(Reason::SystemError, errno);
    found->outcome = InterruptedSave::Outcome::PutBack;
    return done();
}

} // namespace platform
