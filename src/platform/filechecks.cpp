/*
 * Decides from stat records whether a file may be replaced, written or removed, and words the
 * refusals in French or English. The small tests take a stat record or mode that the caller
 * already holds, so their answer is as old as that record. Reasons travel as lower-case fragments
 * without a full stop; they are put inside a longer message or made a sentence first, and fail()
 * then joins them to the path. checkReplaceFile runs these pieces in order on a FilePlace. Two
 * hooks, empty until set, are the only state kept between calls.
 */
#include "platform/fileops.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// Shared by the whole process and read without a lock, so a hook must not be changed while another
// thread may run it.
std::function<void()> g_checkedHook;
std::function<void(SaveStep)> g_stepHook;

} // namespace

void setCheckedHook(std::function<void()> hook)
{
    g_checkedHook = std::move(hook);
}

// The reason goes on a line of its own, so it has to be a full sentence. Both values are filled in
// by one arg call: a "%2" that happens to be in the path is left as it is.
QString fileErrorMessage(const QString& pathText, const QString& reason)
{
    return say("Impossible d'enregistrer le fichier « %1 ».\n%2", "Could not save the file “%1”.\n%2")
        .arg(messagePath(pathText), reason);
}

// Takes the number as an argument because errno may be overwritten by later calls; callers pass it
// at once. A number without a case keeps its value in the text: EINVAL, 22 on Linux, gives "system
// error no. 22".
QString systemErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return say("disque plein", "disk full");
    case EDQUOT: return say("quota d'espace disque dépassé", "disk quota exceeded");
    case EFBIG: return say("taille maximale d'un fichier dépassée", "maximum file size exceeded");
    case EACCES:
    case EPERM: return say("accès refusé", "access denied");
    case EROFS: return say("disque en lecture seule", "read-only disk");
    case ENOENT: return say("fichier ou dossier introuvable", "file or folder not found");
    case ENOTDIR: return say("un élément du chemin n'est pas un dossier", "a part of the path is not a folder");
    case EISDIR: return say("c'est un dossier", "it is a folder");
    case EEXIST: return say("le nom est déjà pris", "the name is already taken");
    case EBUSY:
    case ETXTBSY: return say("fichier en cours d'utilisation", "file in use");
    case EIO: return say("erreur de lecture ou d'écriture sur le disque", "disk read or write error");
    case ENAMETOOLONG: return say("nom de fichier trop long", "file name too long");
    case ELOOP: return say("trop de liens symboliques", "too many symbolic links");
    case EMFILE:
    case ENFILE: return say("trop de fichiers ouverts", "too many open files");
    case ENOMEM: return say("mémoire insuffisante", "not enough memory");
    case EXDEV: return say("dossiers sur des disques différents", "folders on different disks");
    default: return say("erreur système n° %1", "system error no. %1").arg(errorNumber);
    }
}

void runCheckedHook()
{
    // Calling an empty std::function throws, hence the test.
    if (g_checkedHook)
        g_checkedHook();
}

void setSaveStepHook(std::function<void(SaveStep)> hook)
{
    g_stepHook = std::move(hook);
}

void runSaveStep(SaveStep step)
{
    if (g_stepHook)
        g_stepHook(step);
}

namespace fileops {

// Whether anyone but the running user may write the file where it is, and so write it in
// place while this save replaces it: its owner, its group, everyone, or a user or group its
// access list names (whose rights the group bits, the list's mask, then include). A file only
// its user may write is not locked itself, so that no one who may only read it can hold up
// its saves.
bool othersMayWrite(const struct stat& file)
{
    // For a file of the running user, mode 0644 gives false and 0664 gives true through the group
    // bit. Another owner's file gives true whatever its mode, since an owner can change the mode.
    return file.st_uid != ::geteuid() || (file.st_mode & (S_IWGRP | S_IWOTH));
}

// The copy shares its offset and status flags with the original. Close-on-exec belongs to each
// descriptor and is not inherited by a copy, so it is asked for here.
int duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

QByteArrayList entriesOf(int folder)
{
    QByteArrayList names;
    // Opened anew for reading: the folder may be held only as a path.
    Fd listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* dir = listed.ok() ? ::fdopendir(listed.get()) : nullptr;
    if (!dir)
        return names;
    // From here the directory stream owns the descriptor and closedir closes it; without the
    // release it would have two owners. When fdopendir fails, listed keeps it.
    listed.release();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

QString userName(uid_t user)
{
    passwd entry {};
    passwd* found = nullptr;
    char buffer[1024];
    // An unknown user is reported as 0 with found left null, so both are tested. The name lies in
    // the local buffer and is copied out before returning. An entry too long for the buffer falls
    // back to the number.
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

bool mayRemove(const FilePlace& place, const struct stat& file)
{
    const struct stat& folder = place.folderInfo();
    const uid_t me = ::geteuid();
    // Removing a name changes the folder, not the file, so the file's own mode plays no part.
    // AT_EACCESS tests the effective user, the same one compared with the owners. In a folder of
    // mode 1777 owned by root, a user may remove only their own files.
    return ::faccessat(place.folder(), ".", W_OK | X_OK, AT_EACCESS) == 0
           && (!(folder.st_mode & S_ISVTX) || me == 0 || file.st_uid == me || folder.st_uid == me);
}

QString moveOrDelete(const FilePlace& place, const struct stat& file, bool move)
{
    const bool removable = mayRemove(place, file);
    if (!move)
        return removable ? say("supprimez-le", "delete it") : say("faites-le supprimer", "have it deleted");
    return removable ? say("déplacez-le ou supprimez-le", "move it or delete it")
                     : say("faites-le déplacer ou supprimer", "have it moved or deleted");
}

// Returns false in every case, so that a check can report and leave with one "return fail(...)". A
// null error drops the message only.
bool fail(QString* error, const QString& pathText, const QString& reason)
{
    if (error)
        *error = fileErrorMessage(pathText, reason);
    return false;
}

bool isReadOnly(mode_t mode)
{
    // True only when nobody has a write bit: 0444 is read-only, 0464 is not, even though its owner
    // may not write. Whether the running user may write is not answered here.
    return !(mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    // Inode numbers are unique only within one device, so both are compared.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameState(const struct stat& a, const struct stat& b)
{
    const auto same = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
    // A program can set the modification time back after writing, but not the change time, which
    // therefore is compared too. It also moves on a change of mode or a rename, so those count as
    // a different state.
    return sameFile(a, b) && a.st_size == b.st_size && same(a.st_mtim, b.st_mtim) && same(a.st_ctim, b.st_ctim);
}

// Reading a pipe or a device could wait for ever, and replacing one would put a file where
// the system expects something else.
QString notAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return say("c'est un dossier, pas un fichier", "this is a folder, not a file");
    if (S_ISFIFO(mode))
        return say("c'est un tube nommé, pas un fichier", "this is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return say("c'est un périphérique, pas un fichier", "this is a device, not a file");
    if (S_ISSOCK(mode))
        return say("c'est une prise de communication (socket), pas un fichier", "this is a socket, not a file");
    return say("ce n'est pas un fichier ordinaire", "this is not an ordinary file");
}

// "disk full" becomes "Disk full."; an empty fragment gives just the full stop.
QString sentence(QString fragment)
{
    if (!fragment.isEmpty())
        fragment[0] = fragment[0].toUpper();
    return fragment + u'.';
}

QString readErrorMessage(const QString& pathText, const QString& reason)
{
    return say("Le fichier « %1 » ne peut pas être lu : %2.", "The file “%1” cannot be read: %2.")
        .arg(messagePath(pathText), reason);
}

// Names no path, as it serves as the reason given to fail(), whose message already names the file.
QString cannotBeRead(const QString& reason)
{
    return say("Le fichier ne peut pas être lu : %1.", "The file cannot be read: %1.").arg(reason);
}

QString replacedMeanwhile()
{
    return say("il a été remplacé pendant l'enregistrement", "it was replaced during the save");
}

QString replacedWhileRead()
{
    return say("il a été remplacé pendant sa lecture", "it was replaced while it was read");
}

} // namespace fileops

// Already a full sentence, unlike replacedMeanwhile(), so it goes to fail() without passing
// through sentence().
QString movedDuringSave()
{
    return say("Le fichier a été déplacé ou remplacé par un autre programme pendant l'enregistrement.",
               "The file was moved or replaced by another program during the save.");
}

// Judges by what the place recorded when it was found and does not look at the disk again. A
// caller that opens the file later has to test the opened one too, as writeFilesInPlace does.
bool checkReplaceFile(const FilePlace& place, QString* error)
{
    using fileops::fail;
    const QString& pathText = place.pathText();
    switch (place.status()) {
    case FilePlace::Status::NoLocalFile:
        return fail(error, pathText,
                    say("Ce chemin ne désigne aucun fichier de cet ordinateur.", "This path names no file on this computer."));
    case FilePlace::Status::MissingFolder:
        return fail(error, pathText,
                    say("Le dossier « %1 » n'existe pas.", "The folder “%1” does not exist.").arg(place.missingFolder()));
    case FilePlace::Status::Refused:
        return fail(error, pathText, fileops::sentence(place.problem()));
    case FilePlace::Status::Found:
        break;
    }
    // A missing file in a folder that exists is accepted: the save will create it. The tests below
    // need a recorded mode, so they come after this.
    if (!place.exists())
        return true;
    // Comes before the read-only test, so that a folder of mode 0555 is reported as a folder and
    // not as a read-only file.
    if (const QString why = fileops::notAFile(place.info().st_mode); !why.isEmpty())
        return fail(error, pathText, fileops::sentence(why));
    if (fileops::isReadOnly(place.info().st_mode))
        return fail(error, pathText, say("Le fichier est en lecture seule.", "The file is read-only."));
    return true;
}

// The place found here is dropped after the check, so a later save works from a place of its own,
// which may differ by then.
bool checkReplaceFile(const QString& pathText, QString* error)
{
    return checkReplaceFile(FilePlace::find(pathText), error);
}

} // namespace platform
