#include "platform/savejournal.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/prompter.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {

using namespace fileops;

namespace {

const QByteArray Heading = "dremlin: the old text of a file written in place, then its new text\n";
const QByteArray RecordHeading = "dremlin: the files a save puts in place by renaming\n";
const QByteArray Suffix = ".journal";
const QByteArray RecordSuffix = ".record";
const QByteArray Unfinished = ".part";

// A header, or a record, fits in this: a path, percent-encoded, takes a few KiB at the most.
constexpr qsizetype HeaderLimit = 16 * 1024;
constexpr qsizetype RecordLimit = 64 * 1024;
// The most a journal keeps, old and new text together: far beyond any settings file, and what a
// start reads at the most, whatever lies in the folder.
constexpr qint64 JournalLimit = 256ll * 1024 * 1024;
// More saves to tell than this are told in one sentence: one paragraph each would make a
// message no one reads.
constexpr qsizetype TellEach = 3;

QByteArray g_passwordHome;

QByteArray passwordHome()
{
    if (!g_passwordHome.isEmpty())
        return g_passwordHome;
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QByteArray(found->pw_dir);
    return {};
}

// Where the journal folder is: a folder of the user's own as the system finds it (the
// environment's choice, links and all), and the folders below it, each opened without
// following a link and made when it is not there.
struct StateFolder {
    QByteArray base;
    QByteArrayList below;
    bool baseMayBeMade = false; // only $XDG_STATE_HOME is made when missing, from its nearest parent
    QByteArray path() const { return base + (base.endsWith('/') ? "" : "/") + below.join('/'); }
};

// An absolute path's names, "." and ".." resolved as text: they name nothing to be made.
QByteArrayList namesOf(const QByteArray& path)
{
    QByteArrayList names;
    for (const QByteArray& name : path.split('/')) {
        if (name == "..") {
            if (!names.isEmpty())
                names.removeLast();
        } else if (!name.isEmpty() && name != ".") {
            names.append(name);
        }
    }
    return names;
}

// The base opened (O_PATH); a missing base that may be made gives its nearest existing parent,
// the rest going below.
Fd openBase(StateFolder* folder)
{
    QByteArrayList names = namesOf(folder->base);
    for (;;) {
        const QByteArray path = '/' + names.join('/');
        Fd fd(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fd.ok() || errno != ENOENT || !folder->baseMayBeMade || names.isEmpty()) {
            folder->base = path;
            return fd;
        }
        folder->below.prepend(names.takeLast());
    }
}

// The first place the environment names that is the user's own ($XDG_STATE_HOME, then $HOME),
// else the home the password database gives: an administrator's program run with a user's
// environment must make nothing of its own in that user's home. Open, when it is the user's.
StateFolder chooseStateFolder(Fd* base, struct stat* baseInfo)
{
    StateFolder candidate;
    const auto own = [&](const QByteArray& path, const QByteArrayList& below, bool mayBeMade) {
        if (!path.startsWith('/'))
            return false;
        candidate = StateFolder{path, below, mayBeMade};
        *base = openBase(&candidate);
        return base->ok() && ::fstat(base->get(), baseInfo) == 0 && baseInfo->st_uid == ::geteuid();
    };
    const QByteArrayList inHome = {".local", "state", "dremlin"};
    // The password database last: it may be a directory server far away.
    if (own(qgetenv("XDG_STATE_HOME"), {"dremlin"}, true) || own(qgetenv("HOME"), inHome, false)
        || own(passwordHome(), inHome, false))
        return candidate;
    if (!base->ok())
        baseInfo->st_uid = ::geteuid();
    base->reset();
    if (candidate.base.isEmpty()) {
        // No home at all: nowhere to keep anything.
        errno = ENOENT;
        return StateFolder{"~", inHome};
    }
    return candidate;
}

QString folderShown(const QByteArray& path)
{
    return fromSystemBytes(path);
}

QString notOwnFolder(const QByteArray& path, uid_t owner)
{
    return say("Le dossier « %1 » appartient à l'utilisateur « %2 » : faites-le supprimer.",
               "The folder “%1” belongs to the user “%2”: have it deleted.")
        .arg(folderShown(path), userName(owner));
}

// The journal folder, open (O_RDONLY), or -1 with problem set to why, as sentences naming the
// folder at fault and what the user can do (left empty for a folder that is simply not there
// when it is not to be made).
Fd openJournalFolder(bool create, QString* problem)
{
    Fd at;
    struct stat info {};
    const StateFolder where = chooseStateFolder(&at, &info);
    QByteArray path = where.base;
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why;
        return Fd();
    };
    if (!at.ok()) {
        if (info.st_uid != ::geteuid())
            return refuse(notOwnFolder(path, info.st_uid));
        return refuse(say("Le dossier « %1 » ne peut pas être ouvert : %2.", "The folder “%1” cannot be opened: %2.")
                          .arg(folderShown(path), systemErrorReason(errno)));
    }
    for (qsizetype i = 0; i < where.below.size(); ++i) {
        const QByteArray& name = where.below[i];
        path += (path.endsWith('/') ? "" : "/") + name;
        const bool last = i + 1 == where.below.size();
        const int flags = (last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        Fd next(::openat(at.get(), name.constData(), flags));
        if (!next.ok() && errno == ENOENT && create) {
            if (::mkdirat(at.get(), name.constData(), 0700) != 0 && errno != EEXIST)
                return refuse(say("Le dossier « %1 » ne peut pas être créé : %2.", "The folder “%1” cannot be made: %2.")
                                  .arg(folderShown(path), systemErrorReason(errno)));
            next = Fd(::openat(at.get(), name.constData(), flags));
        }
        if (!next.ok()) {
            if (errno == ENOENT)
                return refuse(QString());
            if (errno == ELOOP || errno == ENOTDIR)
                return refuse(say("« %1 » est un lien ou n'est pas un dossier : déplacez-le ou supprimez-le.",
                                  "“%1” is a link or not a folder: move it or delete it.")
                                  .arg(folderShown(path)));
            return refuse(say("Le dossier « %1 » ne peut pas être ouvert : %2.", "The folder “%1” cannot be opened: %2.")
                              .arg(folderShown(path), systemErrorReason(errno)));
        }
        if (::fstat(next.get(), &info) != 0)
            return refuse(sentence(systemErrorReason(errno)));
        if (info.st_uid != ::geteuid())
            return refuse(notOwnFolder(path, info.st_uid));
        if (last && (info.st_mode & (S_IWGRP | S_IWOTH)))
            return refuse(say("D'autres utilisateurs peuvent écrire dans le dossier « %1 » : retirez-leur ce droit, "
                              "ou supprimez-le.",
                              "Other users may write in the folder “%1”: take that right from them, or delete it.")
                              .arg(folderShown(path)));
        at = std::move(next);
    }
    return at;
}

QString journalShown(const QByteArray& name)
{
    return journalFolderPath() + u'/' + fromSystemBytes(name);
}

// What a record knows a file by: its device and number, and, since a file made once that one
// is gone may take its number, its birth time where the file system keeps one (renames leave it).
QByteArray identityAt(int folder, const QByteArray& name, const struct stat& expected)
{
    struct statx info {};
    const int flags = name.isEmpty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    if (::statx(folder, name.constData(), flags, STATX_INO | STATX_BTIME, &info) != 0
        || makedev(info.stx_dev_major, info.stx_dev_minor) != expected.st_dev || info.stx_ino != expected.st_ino)
        return {};
    const bool born = info.stx_mask & STATX_BTIME;
    return QByteArray::number(quint64(expected.st_dev)) + ' ' + QByteArray::number(quint64(expected.st_ino)) + ' '
           + QByteArray::number(born ? qint64(info.stx_btime.tv_sec) : 0) + '.'
           + QByteArray::number(born ? info.stx_btime.tv_nsec : 0);
}

QByteArray identityAt(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? identityAt(folder, name, info)
                                                                              : QByteArray();
}

// A journal's name begins with the identity of its file, so that a save finds its file's own.
QByteArray journalPrefix(const struct stat& info)
{
    return QByteArray::number(quint64(info.st_dev)) + '-' + QByteArray::number(quint64(info.st_ino)) + '-';
}

QByteArray randomName(const QByteArray& suffix)
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 36) + suffix;
}

// Names are the system's bytes, kept as they are: a folder whose name is no text is found again.
QByteArray encodedName(const QByteArray& bytes)
{
    return bytes.toPercentEncoding("/\\ ");
}

// The values of "key: value" lines, keys as given and in their order (repeated as a whole, when
// repeat), or nullopt.
std::optional<QByteArrayList> valuesOf(QByteArrayView lines, const QByteArrayList& keys, bool repeat)
{
    QByteArrayList values;
    const QByteArrayList split = lines.toByteArray().split('\n');
    if (split.size() % keys.size() != 0 || (!repeat && split.size() != keys.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < split.size(); ++i) {
        const QByteArray key = keys[i % keys.size()] + ": ";
        if (!split[i].startsWith(key))
            return std::nullopt;
        values.append(split[i].mid(key.size()));
    }
    return values;
}

// size bytes from offset, or false with errno set (0: the file ends before).
bool readAt(int fd, qint64 offset, qint64 size, QByteArray* bytes)
{
    bytes->resize(qsizetype(size));
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(bytes->size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        done += n;
    }
    return true;
}

// A journal found, locked, its header read: the body is read only when its file may need it.
struct Journal {
    Fd fd;
    QString pathText;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 offset = 0;
    qint64 oldSize = 0;
    qint64 newSize = 0;
    qint64 body = 0;

    bool readBody(QByteArray* oldTail, QByteArray* newTail) const
    {
        return readAt(fd.get(), body, oldSize, oldTail) && readAt(fd.get(), body + oldSize, newSize, newTail);
    }
};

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

// A file of the journal folder that a save left and none holds: the user's own, one name, and
// locked here; invalid when it is in use, gone, or not the user's.
Fd openLeftBehind(int folder, const QByteArray& name, struct stat* info)
{
    Fd fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok() || ::fstat(fd.get(), info) != 0 || !S_ISREG(info->st_mode) || info->st_uid != ::geteuid()
        || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), info) != 0 || info->st_nlink != 1)
        return Fd();
    return fd;
}

enum class Opened { NotOurs, Unreadable, Ok };

// A journal left behind, its header read from its first bytes: a file that is no journal, or
// one larger than any journal is, is never read whole.
Opened openJournal(int folder, const QByteArray& name, Journal* journal, InterruptedSave* found)
{
    found->journal = journalShown(name);
    struct stat info {};
    Fd fd = openLeftBehind(folder, name, &info);
    if (!fd.ok())
        return Opened::NotOurs;
    const auto unreadable = [&](const QString& why) {
        found->reason = InterruptedSave::Reason::Unreadable;
        found->errorNumber = errno;
        found->detail = why;
        return Opened::Unreadable;
    };
    const QString incomplete = say("il est incomplet", "it is incomplete");
    QByteArray head;
    if (!readAt(fd.get(), 0, std::min<qint64>(info.st_size, HeaderLimit), &head))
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
    journal->fd = std::move(fd);
    return Opened::Ok;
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

// What a journal becomes, its file's place found and under the save lock: the journal goes
// when the file holds its new or its old text, or once its old text is back over what a
// cut-off write left; anything else keeps it, whatever the file's times say. Whether there is
// something to tell.
bool settleJournal(int folder, const QByteArray& name, const Journal& journal, const FilePlace& place,
                   InterruptedSave* found)
{
    using Reason = InterruptedSave::Reason;
    const auto notPutBack = [&](Reason reason, int errorNumber = 0, const QString& detail = QString()) {
        found->reason = reason;
        found->errorNumber = errorNumber;
        found->detail = detail;
        return true;
    };
    const auto done = [&] {
        ::unlinkat(folder, name.constData(), 0);
        return found->outcome == InterruptedSave::Outcome::PutBack;
    };
    const auto sameAsKept = [&](const struct stat& file) {
        return file.st_dev == journal.device && file.st_ino == journal.inode;
    };
    if (!place.exists())
        return notPutBack(Reason::Gone);
    if (!S_ISREG(place.info().st_mode) || !sameAsKept(place.info()))
        return notPutBack(Reason::AnotherFile);
    if (place.info().st_uid != ::geteuid())
        return notPutBack(Reason::AnotherUser);
    const OpenedFile opened = place.openChecked(FilePlace::Access::ReadWrite);
    if (opened.moved)
        return notPutBack(Reason::AnotherFile);
    if (!opened.ok())
        return notPutBack(Reason::Said, 0, opened.why);
    const Fd& file = opened.fd;
    const struct stat& now = opened.info;
    if (now.st_nlink != 1)
        return notPutBack(Reason::OtherNames);
    // A range of another size than any a cut-off write leaves is not read.
    const qint64 tailSize = qint64(now.st_size) - journal.offset;
    if (tailSize < std::min(journal.oldSize, journal.newSize) || tailSize > std::max(journal.oldSize, journal.newSize))
        return notPutBack(Reason::ChangedSince);
    QByteArray oldTail;
    QByteArray newTail;
    QByteArray tail;
    if (!journal.readBody(&oldTail, &newTail)) {
        found->detail = say("il est incomplet", "it is incomplete");
        return notPutBack(Reason::Unreadable, errno);
    }
    if (!readAt(file.get(), journal.offset, tailSize, &tail))
        return notPutBack(Reason::SystemError, errno ? errno : EIO);
    if (tail == newTail || tail == oldTail)
        return done();
    if (!tornBySave(tail, oldTail, newTail))
        return notPutBack(Reason::ChangedSince);
    if (!rewriteTail(file.get(), journal.offset, oldTail, false))
        return notPutBack(Reason::SystemError, errno);
    found->outcome = InterruptedSave::Outcome::PutBack;
    return done();
}

// One journal found at start: its file found and locked as a save locks it.
bool recoverJournal(int folder, const QByteArray& name, InterruptedSave* found)
{
    Journal journal;
    const Opened opened = openJournal(folder, name, &journal, found);
    if (opened != Opened::Ok)
        return opened == Opened::Unreadable;
    found->pathText = journal.pathText;
    FilePlace place = FilePlace::find(journal.pathText);
    found->reason = InterruptedSave::Reason::Said;
    SaveLock lock;
    if (!place.found() || !lock.acquire({&place}, &found->detail))
        return true;
    found->reason = InterruptedSave::Reason::None;
    return settleJournal(folder, name, journal, place, found);
}

// One file of a record left behind.
struct RecordedFile {
    QString pathText;
    bool replaces = false;
    QByteArray oldFile;
    QByteArray newFile;
    QByteArray temporaryName;
};

const QByteArrayList RecordKeys = {"file", "replaces", "old file", "new file", "temporary"};

std::optional<QList<RecordedFile>> readRecord(int fd, const struct stat& info)
{
    QByteArray text;
    if (info.st_size > RecordLimit || !readAt(fd, 0, info.st_size, &text) || !text.startsWith(RecordHeading)
        || text.size() < RecordHeading.size() + 2 || !text.endsWith("\n\n"))
        return std::nullopt;
    const std::optional<QByteArrayList> values =
        valuesOf(QByteArrayView(text).sliced(RecordHeading.size(), text.size() - RecordHeading.size() - 2), RecordKeys, true);
    if (!values)
        return std::nullopt;
    QList<RecordedFile> files;
    for (qsizetype i = 0; i < values->size(); i += RecordKeys.size()) {
        files.append({fromSystemBytes(QByteArray::fromPercentEncoding((*values)[i])), (*values)[i + 1] == "yes",
                      (*values)[i + 2], (*values)[i + 3], QByteArray::fromPercentEncoding((*values)[i + 4])});
    }
    return files;
}

// A record no live save holds: each name leads to the save's new file, its old one, or another
// (or none); what the save left under a temporary name, provably its own (the old or the new
// file, one name), goes; anything else there stays. Then the record goes. Whether its files
// disagree (some new, some old), to be told. Under the save lock of every file at start; a
// save calls it under its own.
bool settleRecord(int folder, const QByteArray& name, bool lock, InterruptedSave* found)
{
    struct stat info {};
    const Fd fd = openLeftBehind(folder, name, &info);
    if (!fd.ok())
        return false;
    found->journal = journalShown(name);
    const std::optional<QList<RecordedFile>> files = readRecord(fd.get(), info);
    if (!files) {
        found->reason = InterruptedSave::Reason::Unreadable;
        found->detail = say("il est incomplet", "it is incomplete");
        return true;
    }
    std::vector<FilePlace> places;
    QList<FilePlace*> toLock;
    for (const RecordedFile& file : *files)
        places.push_back(FilePlace::find(file.pathText));
    for (FilePlace& place : places) {
        if (place.found())
            toLock.append(&place);
    }
    SaveLock held;
    QString busy;
    if (lock && !held.acquire(toLock, &busy))
        return false; // left for a later start
    bool anyNew = false;
    bool anyOld = false;
    for (qsizetype i = 0; i < files->size(); ++i) {
        const RecordedFile& file = (*files)[i];
        const FilePlace& place = places[std::size_t(i)];
        if (!place.found())
            continue;
        const QByteArray named = identityAt(place.folder(), place.name());
        const bool isNew = !named.isEmpty() && named == file.newFile;
        const bool isOld = file.replaces ? !named.isEmpty() && named == file.oldFile : named.isEmpty();
        if (isNew || isOld)
            found->files.append({file.pathText, isNew});
        anyNew = anyNew || isNew;
        anyOld = anyOld || isOld;
        struct stat aside {};
        const char* temporary = file.temporaryName.constData();
        if (file.temporaryName.isEmpty() || file.temporaryName.contains('/')
            || ::fstatat(place.folder(), temporary, &aside, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(aside.st_mode)
            || aside.st_nlink != 1)
            continue;
        const QByteArray left = identityAt(place.folder(), file.temporaryName, aside);
        if (!left.isEmpty() && (left == file.newFile || (file.replaces && left == file.oldFile)))
            ::unlinkat(place.folder(), temporary, 0);
    }
    ::unlinkat(folder, name.constData(), 0);
    ::fsync(folder);
    if (!(anyNew && anyOld)) {
        found->files.clear();
        return false;
    }
    found->outcome = InterruptedSave::Outcome::FilesDisagree;
    return true;
}

// Why a journal's old text could not be put back, as a fragment.
QString whyNotPutBack(const InterruptedSave& save)
{
    using Reason = InterruptedSave::Reason;
    switch (save.reason) {
    case Reason::Gone: return say("il n'existe plus", "it no longer exists");
    case Reason::AnotherFile: return say("un autre fichier porte maintenant son nom", "another file now has its name");
    case Reason::AnotherUser: return say("il appartient à un autre utilisateur", "it belongs to another user");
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

} // namespace

QString journalFolderPath()
{
    Fd base;
    struct stat info {};
    return fromSystemBytes(chooseStateFolder(&base, &info).path());
}

void setPasswordHome(const QByteArray& home)
{
    g_passwordHome = home;
}

bool HeldFile::keep(int folder, const QByteArray& name, const QList<QByteArrayView>& parts, bool synced)
{
    m_fd.reset();
    m_folder = Fd(folder);
    // Written under a name of its own and renamed whole: it is never found half-written.
    const QByteArray unfinished = name + Unfinished;
    Fd fd(::openat(folder, unfinished.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    QList<FilePart> pieces;
    for (const QByteArrayView part : parts)
        pieces.append(FilePart(part));
    bool named = false;
    const bool written = fd.ok() && ::flock(fd.get(), LOCK_EX) == 0 && writeAll(fd.get(), pieces, false)
                         && (!synced || syncFile(fd.get()))
                         && (named = ::renameat(folder, unfinished.constData(), folder, name.constData()) == 0)
                         && (!synced || ::fsync(folder) == 0);
    if (!written) {
        const int errorNumber = errno;
        if (fd.ok())
            ::unlinkat(folder, (named ? name : unfinished).constData(), 0);
        m_folder.reset();
        errno = errorNumber;
        return false;
    }
    m_fd = std::move(fd);
    m_name = name;
    return true;
}

bool HeldFile::sync()
{
    return m_fd.ok() && syncFile(m_fd.get()) && ::fsync(m_folder.get()) == 0;
}

void HeldFile::remove()
{
    if (m_fd.ok())
        ::unlinkat(m_folder.get(), m_name.constData(), 0);
    m_fd.reset();
    m_folder.reset();
}

bool SaveJournal::keep(const FilePlace& place, const struct stat& info, qint64 offset, QByteArrayView oldTail,
                       QByteArrayView newTail, QString* error)
{
    const auto refuse = [&](const QString& reason) {
        return fail(error, place.pathText(),
                    say("Son ancien texte n'a pas pu être mis à l'abri dans « %1 » avant de l'écrire sur place, et "
                        "rien n'a été enregistré. %2",
                        "Its old text could not be kept in “%1” before writing it in place, and nothing was saved. %2")
                        .arg(journalFolderPath(), reason));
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
        return refuse(sentence(systemErrorReason(errno)));
    m_path = journalShown(name);
    return true;
}

bool SaveRecord::keep(const QList<RenamedFile>& files)
{
    m_file.remove();
    Fd folder = files.isEmpty() ? Fd() : openJournalFolder(true, nullptr);
    if (!folder.ok())
        return false;
    QByteArray text = RecordHeading;
    for (const RenamedFile& file : files) {
        const int at = file.place->folder();
        // Before the first rename: the old file under the name, the new one under the temporary
        // name, or still open with no name, to be given that one once it is recorded.
        const QByteArray oldFile = file.replaces ? identityAt(at, file.place->name(), file.oldFile) : "none";
        const QByteArray newFile = file.unnamed >= 0 ? identityAt(file.unnamed, QByteArray(), file.newFile)
                                                     : identityAt(at, file.temporaryName, file.newFile);
        if (oldFile.isEmpty() || newFile.isEmpty())
            return false;
        text += "file: " + encodedName(toSystemBytes(file.place->pathText())) + "\nreplaces: "
                + (file.replaces ? "yes" : "no") + "\nold file: " + oldFile + "\nnew file: " + newFile
                + "\ntemporary: " + encodedName(file.temporaryName) + '\n';
    }
    text += '\n';
    return m_file.keep(folder.release(), "record-" + randomName(RecordSuffix), {text}, false);
}

QList<InterruptedSave> recoverInterruptedSaves()
{
    QList<InterruptedSave> found;
    const Fd folder = openJournalFolder(false, nullptr);
    if (!folder.ok())
        return found;
    QByteArrayList journals;
    QByteArrayList records;
    QByteArrayList unfinished;
    for (const QByteArray& name : entriesOf(folder.get())) {
        if (name.endsWith(Suffix + Unfinished) || name.endsWith(RecordSuffix + Unfinished))
            unfinished.append(name);
        else if (name.endsWith(Suffix))
            journals.append(name);
        else if (name.endsWith(RecordSuffix))
            records.append(name);
    }
    // Cut off while it was written: its save had not touched a file yet.
    for (const QByteArray& name : unfinished) {
        struct stat info {};
        if (openLeftBehind(folder.get(), name, &info).ok())
            ::unlinkat(folder.get(), name.constData(), 0);
    }
    std::sort(journals.begin(), journals.end());
    std::sort(records.begin(), records.end());
    for (const QByteArray& name : records) {
        InterruptedSave save;
        if (settleRecord(folder.get(), name, true, &save))
            found.append(std::move(save));
    }
    for (const QByteArray& name : journals) {
        InterruptedSave save;
        if (recoverJournal(folder.get(), name, &save))
            found.append(std::move(save));
    }
    return found;
}

bool settleJournalsOf(const FilePlace& place, QString* error)
{
    const Fd folder = openJournalFolder(false, nullptr);
    if (!folder.ok())
        return true;
    QByteArrayList names = entriesOf(folder.get());
    std::sort(names.begin(), names.end());
    QList<InterruptedSave> disagree;
    for (const QByteArray& name : names) {
        InterruptedSave save;
        // One that cannot be read is for a start to tell, not every save.
        if (name.endsWith(RecordSuffix) && settleRecord(folder.get(), name, false, &save)
            && save.outcome == InterruptedSave::Outcome::FilesDisagree)
            disagree.append(std::move(save));
    }
    tellInterruptedSaves(disagree);

    const QByteArray prefix = journalPrefix(place.info());
    for (const QByteArray& name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(Suffix))
            continue;
        InterruptedSave save;
        Journal journal;
        const Opened opened = openJournal(folder.get(), name, &journal, &save);
        if (opened == Opened::NotOurs
            || (opened == Opened::Ok
                && (journal.device != place.info().st_dev || journal.inode != place.info().st_ino)))
            continue;
        save.pathText = place.pathText();
        if (opened == Opened::Ok && (!settleJournal(folder.get(), name, journal, place, &save)
                                     || save.outcome == InterruptedSave::Outcome::PutBack))
            continue;
        return fail(error, place.pathText(),
                    say("Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », et le "
                        "programme ne peut pas le remettre en place : %2. Reprenez-y ce dont vous avez besoin, puis "
                        "supprimez-le : l'enregistrement pourra alors se faire.",
                        "An interrupted save of this file left its old text in “%1”, and the program cannot put it "
                        "back: %2. Take what you need from it, then delete it: the save can then go ahead.")
                        .arg(save.journal, whyNotPutBack(save)));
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
        const auto putBack = std::count_if(journals.begin(), journals.end(), [](const InterruptedSave* save) {
            return save->outcome == InterruptedSave::Outcome::PutBack;
        });
        paragraphs << say("%1 enregistrements écrits sur place ont été interrompus (remis en place : %2 ; laissés en "
                          "l'état : %3). Ce qu'ils ont laissé est dans « %4 » : vous pourrez le supprimer une fois "
                          "repris ce dont vous avez besoin.",
                          "%1 saves written in place were interrupted (put back: %2; left as they are: %3). What "
                          "they left is in “%4”: you may delete it once you have taken what you need from it.")
                          .arg(journals.size())
                          .arg(putBack)
                          .arg(journals.size() - putBack)
                          .arg(journalFolderPath());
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
