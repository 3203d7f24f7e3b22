#include "platform/savejournal.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

const QByteArray Heading = "dremlin: the old text of a file written in place, then its new text\n";
const QByteArray Suffix = ".journal";
const QByteArray Unfinished = ".journal.part";

QString stateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    return QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
}

// The folders above the journal folder are made as the XDG rules make them (mode 0700); the
// journal folder itself is opened only when it is the user's own and no one else may write in
// it. -1 with errno set, EPERM for a folder that is not fit.
int openJournalFolder(bool create)
{
    const QByteArray home = QFile::encodeName(stateHome());
    if (create) {
        for (qsizetype at = 1; at <= home.size(); ++at) {
            if (at == home.size() || home[at] == '/')
                (void)::mkdir(home.left(at).constData(), 0700);
        }
    }
    const Fd base(::open(home.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!base.ok())
        return -1;
    if (create && ::mkdirat(base.get(), "dremlin", 0700) != 0 && errno != EEXIST)
        return -1;
    Fd folder(::openat(base.get(), "dremlin", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.ok() || ::fstat(folder.get(), &info) != 0)
        return -1;
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        errno = EPERM;
        return -1;
    }
    return folder.release();
}

QString folderProblem(int errorNumber)
{
    if (errorNumber == EPERM)
        return say("il appartient à un autre utilisateur, ou d'autres peuvent y écrire",
                   "it belongs to another user, or others may write in it");
    if (errorNumber == ELOOP || errorNumber == ENOTDIR)
        return say("c'est un lien ou ce n'est pas un dossier", "it is a link or not a folder");
    return systemErrorReason(errorNumber);
}

QString journalShown(const QByteArray& name)
{
    return journalFolderPath() + u'/' + QFile::decodeName(name);
}

// What a journal holds.
struct Kept {
    QString pathText;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 offset = 0;
    QByteArray oldTail;
    QByteArray newTail;
};

// Lines a person can read too: the journal is where the user finds the old text when the
// program cannot put it back.
QByteArray header(const QString& pathText, const struct stat& info, qint64 offset, qsizetype oldSize,
                  qsizetype newSize)
{
    return Heading + "file: " + pathText.toUtf8().toPercentEncoding("/\\ ") + "\ndevice: "
           + QByteArray::number(quint64(info.st_dev)) + "\ninode: " + QByteArray::number(quint64(info.st_ino))
           + "\nfrom byte: " + QByteArray::number(offset) + "\nold bytes: " + QByteArray::number(oldSize)
           + "\nnew bytes: " + QByteArray::number(newSize) + "\n\n";
}

std::optional<Kept> parse(const QByteArray& bytes)
{
    if (!bytes.startsWith(Heading))
        return std::nullopt;
    const qsizetype end = bytes.indexOf("\n\n", Heading.size());
    if (end < 0)
        return std::nullopt;
    QList<QByteArray> values;
    for (const QByteArray& line : bytes.mid(Heading.size(), end - Heading.size()).split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0)
            return std::nullopt;
        values.append(line.mid(colon + 2));
    }
    if (values.size() != 6)
        return std::nullopt;
    Kept kept;
    bool ok[5] = {};
    kept.pathText = QString::fromUtf8(QByteArray::fromPercentEncoding(values[0]));
    kept.device = dev_t(values[1].toULongLong(&ok[0]));
    kept.inode = ino_t(values[2].toULongLong(&ok[1]));
    kept.offset = values[3].toLongLong(&ok[2]);
    const qint64 oldSize = values[4].toLongLong(&ok[3]);
    const qint64 newSize = values[5].toLongLong(&ok[4]);
    const qint64 body = end + 2;
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || kept.pathText.isEmpty()
        || kept.offset < 0 || oldSize < 0 || newSize < 0 || body + oldSize + newSize != bytes.size())
        return std::nullopt;
    kept.oldTail = bytes.mid(body, oldSize);
    kept.newTail = bytes.mid(body + oldSize, newSize);
    return kept;
}

qsizetype commonPrefix(QByteArrayView a, QByteArrayView b, qsizetype from)
{
    const qsizetype size = std::min(a.size(), b.size());
    qsizetype i = std::min(from, size);
    while (i < size && a[i] == b[i])
        ++i;
    return i;
}

// What the in-place write leaves when it is cut off: it writes the new text from the start
// and cuts the file to its new end only once it is all there, so the new text up to a point
// and the old after it, as long as the longer of the two parts. Putting the old text back
// after a failed write does the same from either that or the whole new text. Anything else is
// another program's doing.
bool halfWrittenBySave(QByteArrayView tail, QByteArrayView oldTail, QByteArrayView newTail)
{
    const qsizetype putBack = commonPrefix(tail, oldTail, 0);
    const qsizetype written = commonPrefix(tail, newTail, putBack);
    const auto from = [](QByteArrayView bytes, qsizetype at) { return bytes.sliced(std::min(at, bytes.size())); };
    const bool overOld = tail.size() == std::max(oldTail.size(), written) && from(tail, written) == from(oldTail, written);
    const bool overNew = tail.size() == std::max(newTail.size(), putBack) && from(tail, putBack) == from(newTail, putBack);
    return overOld || overNew;
}

bool later(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// One journal found at start: what became of it.
InterruptedSave recover(int folder, const QByteArray& name, bool* tell)
{
    *tell = false;
    InterruptedSave found;
    found.journal = journalShown(name);
    const auto notPutBack = [&](InterruptedSave::Reason reason, int errorNumber = 0) {
        found.reason = reason;
        found.errorNumber = errorNumber;
        *tell = true;
        return found;
    };
    const Fd fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    // Only the user's own journals; one another save holds is in use, one gone meanwhile is done.
    if (!fd.ok() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &info) != 0 || info.st_nlink != 1)
        return found;
    const std::optional<QByteArray> bytes = readAll(fd.get(), qsizetype(info.st_size));
    if (!bytes)
        return notPutBack(InterruptedSave::Reason::Unreadable, errno);
    const std::optional<Kept> kept = parse(*bytes);
    if (!kept)
        return notPutBack(InterruptedSave::Reason::Unreadable);
    found.pathText = kept->pathText;
    const auto done = [&] {
        ::unlinkat(folder, name.constData(), 0);
        return found;
    };

    FilePlace place = FilePlace::find(kept->pathText);
    if (!place.found())
        return notPutBack(InterruptedSave::Reason::Said);
    SaveLock lock;
    if (!lock.acquire({&place}, &found.detail))
        return notPutBack(InterruptedSave::Reason::Said);
    const auto sameAsKept = [&](const struct stat& file) {
        return file.st_dev == kept->device && file.st_ino == kept->inode;
    };
    if (!place.exists())
        return notPutBack(InterruptedSave::Reason::Gone);
    if (!S_ISREG(place.info().st_mode) || !sameAsKept(place.info()))
        return notPutBack(InterruptedSave::Reason::AnotherFile);
    if (place.info().st_uid != ::geteuid())
        return notPutBack(InterruptedSave::Reason::AnotherUser);
    const Fd file(::openat(place.folder(), place.name().constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat fileInfo {};
    if (!file.ok() || ::fstat(file.get(), &fileInfo) != 0)
        return notPutBack(InterruptedSave::Reason::SystemError, errno);
    if (!sameAsKept(fileInfo))
        return notPutBack(InterruptedSave::Reason::AnotherFile);
    if (fileInfo.st_nlink != 1)
        return notPutBack(InterruptedSave::Reason::OtherNames);
    const std::optional<QByteArray> now = readAll(file.get(), qsizetype(fileInfo.st_size));
    if (!now)
        return notPutBack(InterruptedSave::Reason::SystemError, errno);
    const QByteArrayView tail = QByteArrayView(*now).sliced(std::min<qint64>(kept->offset, now->size()));
    if (now->size() >= kept->offset && (tail == kept->newTail || tail == kept->oldTail))
        return done();
    if (now->size() < kept->offset || !halfWrittenBySave(tail, kept->oldTail, kept->newTail)) {
        // A whole save since (its time after the journal's) made the journal stale.
        if (later(fileInfo.st_mtim, info.st_mtim))
            return done();
        return notPutBack(InterruptedSave::Reason::ChangedSince);
    }
    if (!rewriteTail(file.get(), kept->offset, kept->oldTail, false))
        return notPutBack(InterruptedSave::Reason::SystemError, errno);
    found.outcome = InterruptedSave::Outcome::PutBack;
    *tell = true;
    return done();
}

} // namespace

QString journalFolderPath()
{
    return stateHome() + QStringLiteral("/dremlin");
}

SaveJournal::~SaveJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folder >= 0)
        ::close(m_folder);
}

SaveJournal::SaveJournal(SaveJournal&& other) noexcept
{
    *this = std::move(other);
}

SaveJournal& SaveJournal::operator=(SaveJournal&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_folder >= 0)
            ::close(m_folder);
        m_folder = std::exchange(other.m_folder, -1);
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool SaveJournal::keep(const FilePlace& place, const struct stat& info, qint64 offset, QByteArrayView oldTail,
                       QByteArrayView newTail, QString* error)
{
    const auto refuse = [&](const QString& reason) {
        if (m_folder >= 0)
            ::close(std::exchange(m_folder, -1));
        return fail(error, place.pathText(),
                    say("Son ancien texte n'a pas pu être mis à l'abri dans « %1 » avant de l'écrire sur place "
                        "(%2) : rien n'a été enregistré.",
                        "Its old text could not be kept in “%1” before writing it in place (%2): nothing was saved.")
                        .arg(journalFolderPath(), reason));
    };
    m_folder = openJournalFolder(true);
    if (m_folder < 0)
        return refuse(folderProblem(errno));
    // Written under a name of its own and renamed whole: a journal is never found half-written.
    const QByteArray name = QByteArray::number(quint64(info.st_dev)) + '-' + QByteArray::number(quint64(info.st_ino))
                            + '-' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    const QByteArray unfinished = name + Unfinished;
    Fd fd(::openat(m_folder, unfinished.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const bool written = fd.ok() && ::flock(fd.get(), LOCK_EX) == 0
                         && writeAll(fd.get(),
                                     {header(place.pathText(), info, offset, oldTail.size(), newTail.size()),
                                      oldTail, newTail},
                                     false)
                         && syncFile(fd.get())
                         && ::renameat(m_folder, unfinished.constData(), m_folder, (name + Suffix).constData()) == 0
                         && ::fsync(m_folder) == 0;
    if (!written) {
        const int errorNumber = errno;
        if (fd.ok())
            ::unlinkat(m_folder, unfinished.constData(), 0);
        return refuse(systemErrorReason(errorNumber));
    }
    m_fd = fd.release();
    m_name = name + Suffix;
    m_path = journalShown(m_name);
    return true;
}

void SaveJournal::remove()
{
    if (m_fd < 0)
        return;
    ::unlinkat(m_folder, m_name.constData(), 0);
    ::close(std::exchange(m_fd, -1));
    ::close(std::exchange(m_folder, -1));
}

QList<InterruptedSave> recoverInterruptedSaves()
{
    QList<InterruptedSave> found;
    const Fd folder(openJournalFolder(false));
    if (!folder.ok())
        return found;
    QList<QByteArray> journals;
    QList<QByteArray> unfinished;
    for (const QByteArray& name : entriesOf(folder.get())) {
        if (name.endsWith(Unfinished))
            unfinished.append(name);
        else if (name.endsWith(Suffix))
            journals.append(name);
    }
    // A journal cut off while it was written: its save had not touched the file yet.
    for (const QByteArray& name : unfinished) {
        const Fd fd(::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.ok() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder.get(), name.constData(), 0);
    }
    std::sort(journals.begin(), journals.end());
    for (const QByteArray& name : journals) {
        bool tell = false;
        InterruptedSave save = recover(folder.get(), name, &tell);
        if (tell)
            found.append(std::move(save));
    }
    return found;
}

QString interruptedSavesMessage(const QList<InterruptedSave>& saves)
{
    QStringList paragraphs;
    for (const InterruptedSave& save : saves) {
        using Reason = InterruptedSave::Reason;
        const QString file = messagePath(save.pathText);
        if (save.outcome == InterruptedSave::Outcome::PutBack) {
            paragraphs << say("L'enregistrement de « %1 » a été interrompu pendant son écriture : son ancien texte a "
                              "été remis en place.",
                              "The save of “%1” was interrupted while it was being written: its old text has been put "
                              "back.")
                              .arg(file);
            continue;
        }
        if (save.reason == Reason::Unreadable) {
            paragraphs << say("Un enregistrement interrompu a laissé « %1 », qui ne peut pas être lu (%2) : le "
                              "programme n'y touche pas.",
                              "An interrupted save left “%1”, which cannot be read (%2): the program leaves it alone.")
                              .arg(save.journal,
                                   save.errorNumber ? systemErrorReason(save.errorNumber)
                                                    : say("il est incomplet", "it is incomplete"));
            continue;
        }
        QString why;
        switch (save.reason) {
        case Reason::Gone: why = say("il n'existe plus", "it no longer exists"); break;
        case Reason::AnotherFile: why = say("un autre fichier porte maintenant son nom", "another file now has its name"); break;
        case Reason::AnotherUser: why = say("il appartient à un autre utilisateur", "it belongs to another user"); break;
        case Reason::OtherNames: why = say("il porte d'autres noms (liens physiques)", "it has other names (hard links)"); break;
        case Reason::ChangedSince:
            why = say("il a été modifié depuis d'une façon que le programme ne reconnaît pas",
                      "it has been changed since in a way the program does not recognise");
            break;
        case Reason::SystemError: why = systemErrorReason(save.errorNumber); break;
        default: {
            // The place as it is found now, in the program's language: why it cannot be reached.
            const FilePlace place = FilePlace::find(save.pathText);
            why = !save.detail.isEmpty() ? save.detail.section(u'\n', -1)
                  : place.status() == FilePlace::Status::Refused
                      ? place.problem()
                      : say("son dossier « %1 » n'existe plus", "its folder “%1” no longer exists").arg(place.missingFolder());
            if (why.endsWith(u'.'))
                why.chop(1);
        }
        }
        paragraphs << say("L'enregistrement de « %1 » a été interrompu pendant son écriture, et son ancien texte n'a "
                          "pas pu être remis en place : %2. Il est conservé dans « %3 », que vous pourrez effacer "
                          "une fois repris ce dont vous avez besoin.",
                          "The save of “%1” was interrupted while it was being written, and its old text could not "
                          "be put back: %2. It is kept in “%3”, which you may delete once you have taken what you "
                          "need from it.")
                          .arg(file, why, save.journal);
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
