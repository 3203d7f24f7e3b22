#include "platform/fileplace.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

constexpr int MaxLinks = 40;

// One name of a path: the bytes looked up, and the path text up to it when the user wrote it
// (empty for a name read from a link).
struct Part {
    QByteArray name;
    QString written;
};

// An entry of an open folder, not followed.
struct Entry {
    Fd folder;
    struct stat folderInfo {};
    QByteArray name; // "." for the folder itself
    bool exists = false;
    struct stat info {};
    QString native;  // its path as reached, for messages
    QString written; // its path as the user wrote it, when the user did

    QString shown() const { return written.isEmpty() ? native : written; }
};

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder == u'/' ? u'/' + name : folder + u'/' + name;
}

QString parentOf(const QString& native)
{
    return QDir::cleanPath(join(native.isEmpty() ? QStringLiteral(".") : native, QStringLiteral("..")));
}

// The folder part of a path text, for messages.
QString folderText(const QString& pathText)
{
    qsizetype cut = pathText.size();
    while (cut > 0 && pathText[cut - 1] != u'\\' && pathText[cut - 1] != u'/')
        --cut;
    while (cut > 1 && (pathText[cut - 1] == u'\\' || pathText[cut - 1] == u'/'))
        --cut;
    return cut == 0 ? QStringLiteral(".") : pathText.left(cut);
}

// The names of a path text the program formed, split at both separators.
QList<Part> split(const QString& text)
{
    QList<Part> parts;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'/' && text[end] != u'\\')
            ++end;
        const QStringView name = QStringView(text).sliced(at, end - at);
        if (!name.isEmpty() && name != u'.')
            parts.append({toSystemBytes(name), text.left(end)});
        at = end + 1;
    }
    return parts;
}

// The names of a link's text, split at "/" alone, as the system reads it: its bytes as they are.
QList<Part> split(const QByteArray& linkText)
{
    QList<Part> parts;
    for (const QByteArray& name : linkText.split('/')) {
        if (!name.isEmpty() && name != ".")
            parts.append({name, QString()});
    }
    return parts;
}

std::function<void()> g_linkSeenHook;
std::function<void()> g_openingHook;

// The entries of the folder whose names differ from name only in letter case, in the order of
// their bytes. Letter case means something only between names that are text: a name that is
// not valid UTF-8 matches nothing but itself.
QByteArrayList sameButCase(const Fd& folder, const QByteArray& name)
{
    QByteArrayList found;
    if (!isValidUtf8(name))
        return found;
    const QString wanted = QString::fromUtf8(name);
    for (const QByteArray& other : fileops::entriesOf(folder.get())) {
        if (isValidUtf8(other) && QString::fromUtf8(other).compare(wanted, Qt::CaseInsensitive) == 0)
            found.append(other);
    }
    std::sort(found.begin(), found.end());
    return found;
}

class Walker {
public:
    explicit Walker(const QString& pathText) : m_pathText(pathText) {}

    FilePlace::Status status = FilePlace::Status::Found;
    QString problem;
    QString missing;
    bool changed = false;

    // Walks the parts from the open folder; the last one is not followed.
    std::optional<Entry> walk(Fd folder, QString native, const QList<Part>& parts);
    // Through every link the entry is, each by the rule, to what it finally leads to (which
    // need not exist).
    std::optional<Entry> follow(Entry entry);

private:
    std::optional<Entry> lookup(const Fd& folder, const struct stat& folderInfo, const QString& native, const Part& part);
    std::optional<Entry> itself(Fd folder, const QString& native);
    std::nullopt_t refuse(const QString& why)
    {
        status = FilePlace::Status::Refused;
        problem = why;
        return std::nullopt;
    }
    std::nullopt_t refuseError(int errorNumber) { return refuse(systemErrorReason(errorNumber)); }
    // Something on the way changed between two steps of the walk.
    std::nullopt_t replaced()
    {
        changed = true;
        return refuse(fileops::replacedMeanwhile());
    }
    std::nullopt_t lack(const Entry& entry)
    {
        status = FilePlace::Status::MissingFolder;
        missing = messagePath(entry.written.isEmpty() ? entry.native : folderText(m_pathText), m_pathText);
        return std::nullopt;
    }
    QString shown(const Entry& entry) const { return messagePath(entry.shown(), m_pathText); }
    QString shown(const QString& folder, const QByteArray& name) const
    {
        return messagePath(join(folder, fromSystemBytes(name)), m_pathText);
    }

    QString m_pathText;
    int m_links = 0;
    const uid_t m_me = ::geteuid();
};

std::optional<Entry> Walker::itself(Fd folder, const QString& native)
{
    Entry entry;
    if (::fstat(folder.get(), &entry.folderInfo) != 0)
        return refuseError(errno);
    entry.info = entry.folderInfo;
    entry.exists = true;
    entry.name = ".";
    entry.native = native;
    entry.folder = std::move(folder);
    return entry;
}

std::optional<Entry> Walker::lookup(const Fd& folder, const struct stat& folderInfo, const QString& native,
                                    const Part& part)
{
    Entry entry;
    entry.name = part.name;
    entry.exists = ::fstatat(folder.get(), entry.name.constData(), &entry.info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!entry.exists && errno == ENOENT) {
        // Windows finds a name whatever its letter case: the one entry that differs only in
        // case stands in for a name that matches nothing. Two such entries are two files the
        // name could mean, and neither is taken.
        const QByteArrayList others = sameButCase(folder, part.name);
        if (others.size() > 1) {
            return refuse(say("« %1 » et « %2 » ne diffèrent que par la casse des lettres : aucun des deux n'est pris "
                              "pour « %3 »",
                              "“%1” and “%2” differ only in letter case: neither is taken for “%3”")
                              .arg(shown(native, others[0]), shown(native, others[1]),
                                   messagePath(part.written.isEmpty() ? join(native, fromSystemBytes(part.name))
                                                                      : part.written,
                                               m_pathText)));
        }
        if (others.size() == 1) {
            entry.name = others.front();
            entry.exists = ::fstatat(folder.get(), entry.name.constData(), &entry.info, AT_SYMLINK_NOFOLLOW) == 0;
        }
        if (!entry.exists)
            errno = ENOENT;
    }
    if (!entry.exists && errno != ENOENT)
        return refuseError(errno);
    entry.folder = Fd(fileops::duplicate(folder.get()));
    if (!entry.folder.ok())
        return refuseError(errno);
    entry.folderInfo = folderInfo;
    entry.native = join(native, fromSystemBytes(entry.name));
    entry.written = part.written;
    return entry;
}

std::optional<Entry> Walker::walk(Fd folder, QString native, const QList<Part>& parts)
{
    struct stat folderInfo {};
    if (!folder.ok() || ::fstat(folder.get(), &folderInfo) != 0)
        return refuseError(errno);
    if (parts.isEmpty())
        return itself(std::move(folder), native);
    for (qsizetype i = 0;; ++i) {
        const Part& part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part.name == "..") {
            folder = Fd(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            native = parentOf(native);
            if (!folder.ok() || ::fstat(folder.get(), &folderInfo) != 0)
                return refuseError(errno);
            if (last)
                return itself(std::move(folder), native);
            continue;
        }
        std::optional<Entry> entry = lookup(folder, folderInfo, native, part);
        if (entry && last)
            return entry;
        if (entry)
            entry = follow(std::move(*entry));
        if (!entry)
            return std::nullopt;
        if (!entry->exists || !S_ISDIR(entry->info.st_mode))
            return lack(*entry);
        // The folder opened is the one just looked at, or the walk stops.
        folder = Fd(::openat(entry->folder.get(), entry->name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.ok() || ::fstat(folder.get(), &folderInfo) != 0)
            return errno == ELOOP || errno == ENOTDIR || errno == ENOENT ? replaced() : refuseError(errno);
        if (!fileops::sameFile(folderInfo, entry->info))
            return replaced();
        native = entry->native;
    }
}

std::optional<Entry> Walker::follow(Entry entry)
{
    while (entry.exists && S_ISLNK(entry.info.st_mode)) {
        if (++m_links > MaxLinks)
            return refuseError(ELOOP);
        if (g_linkSeenHook)
            g_linkSeenHook();
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(entry.folder.get(), entry.name.constData(), text.data(), size_t(text.size()));
        // The name seen as a link is no link any more, or gone: another program replaced it.
        if (n < 0 && (errno == EINVAL || errno == ENOENT))
            return replaced();
        if (n <= 0 || n == text.size())
            return refuseError(n < 0 ? errno : ENAMETOOLONG);
        text.truncate(n);
        const bool absolute = text.startsWith('/');
        const QString from = absolute ? QStringLiteral("/") : parentOf(entry.native);
        Fd start(absolute ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : fileops::duplicate(entry.folder.get()));
        std::optional<Entry> led = walk(std::move(start), from, split(text));
        if (!led)
            return std::nullopt;
        led->native = QDir::cleanPath(led->native);
        const uid_t owner = entry.info.st_uid;
        const bool followed = owner == 0 || owner == m_me
                              || (owner == entry.folderInfo.st_uid && led->exists && led->info.st_uid == owner);
        if (!followed) {
            return refuse(say("« %1 » est un lien symbolique vers « %2 » qui n'appartient ni à l'administrateur, ni à "
                              "l'utilisateur du programme, ni au propriétaire à la fois de son dossier et de « %2 » : "
                              "il n'est pas suivi",
                              "“%1” is a symbolic link to “%2” that belongs neither to the administrator, nor to the "
                              "user running the program, nor to the owner of both its folder and “%2”: it is not "
                              "followed")
                              .arg(shown(entry), shown(*led)));
        }
        entry = std::move(*led);
    }
    return entry;
}

} // namespace

void setOpeningHook(std::function<void()> hook)
{
    g_openingHook = std::move(hook);
}

void setLinkSeenHook(std::function<void()> hook)
{
    g_linkSeenHook = std::move(hook);
}

FilePlace FilePlace::find(const QString& pathText)
{
    FilePlace place;
    place.m_pathText = pathText;
    if (!namesLocalFile(pathText))
        return place;
    Walker walker(pathText);
    const bool absolute = pathText.startsWith(u'\\') || pathText.startsWith(u'/');
    Fd start(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::optional<Entry> entry = walker.walk(std::move(start), absolute ? QStringLiteral("/") : QString(),
                                             split(pathText));
    struct stat named {};
    if (entry) {
        named = entry->folderInfo;
        entry = walker.follow(std::move(*entry));
    }
    if (!entry) {
        place.m_status = walker.status;
        place.m_problem = walker.problem;
        place.m_missing = walker.missing;
        place.m_replaced = walker.changed;
        return place;
    }
    place.m_status = Status::Found;
    place.m_folder = std::move(entry->folder);
    place.m_folderInfo = entry->folderInfo;
    place.m_name = entry->name;
    place.m_exists = entry->exists;
    place.m_info = entry->info;
    // A link that leads to another folder: messages name the folder the file is really in.
    place.m_folderShown = fileops::sameFile(named, entry->folderInfo)
                              ? messagePath(folderText(pathText))
                              : messagePath(parentOf(QDir::cleanPath(entry->native)), pathText);
    return place;
}

bool nameLeadsTo(int folder, const char* name, const struct stat& file)
{
    struct stat now {};
    return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && fileops::sameFile(now, file);
}

namespace {

int openFlags(FilePlace::Access access)
{
    constexpr int Always = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    switch (access) {
    case FilePlace::Access::Write: return O_WRONLY | Always;
    case FilePlace::Access::ReadWrite: return O_RDWR | Always;
    case FilePlace::Access::Look: return O_PATH | O_NOFOLLOW | O_CLOEXEC;
    case FilePlace::Access::Read:
    case FilePlace::Access::Lock: break;
    }
    return O_RDONLY | Always;
}

// Opens the name as the file seen there: only a regular file is opened at all (nothing is
// opened that could wait or act on being opened), and the descriptor must be that file.
OpenedFile openAsSeen(int folder, const QByteArray& name, const struct stat& seen, FilePlace::Access access)
{
    OpenedFile opened;
    const auto moved = [&] {
        opened.fd.reset();
        opened.moved = true;
        opened.why = fileops::replacedMeanwhile();
        return std::move(opened);
    };
    if (S_ISLNK(seen.st_mode))
        return moved();
    if (!S_ISREG(seen.st_mode)) {
        opened.why = fileops::notAFile(seen.st_mode);
        return opened;
    }
    if (g_openingHook)
        g_openingHook();
    opened.fd = Fd(::openat(folder, name.constData(), openFlags(access)));
    // A lock needs a descriptor, not the right to read: a file its user may only write is
    // locked through a descriptor for writing, which changes nothing in it.
    if (!opened.fd.ok() && errno == EACCES && access == FilePlace::Access::Lock)
        opened.fd = Fd(::openat(folder, name.constData(), openFlags(FilePlace::Access::Write)));
    if (!opened.fd.ok()) {
        if (errno == ENOENT || errno == ELOOP || errno == ENXIO)
            return moved();
        opened.why = systemErrorReason(errno);
        return opened;
    }
    if (::fstat(opened.fd.get(), &opened.info) != 0) {
        opened.why = systemErrorReason(errno);
        opened.fd.reset();
        return opened;
    }
    if (!fileops::sameFile(opened.info, seen))
        return moved();
    return opened;
}

} // namespace

OpenedFile FilePlace::openChecked(Access access) const
{
    if (!found())
        return {};
    if (!m_exists) {
        // Still nothing there, or another program's file came meanwhile.
        OpenedFile opened;
        struct stat now {};
        if (::fstatat(m_folder.get(), m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
            opened.moved = true;
            opened.why = fileops::replacedMeanwhile();
        }
        return opened;
    }
    return openAsSeen(m_folder.get(), m_name, m_info, access);
}

OpenedFile FilePlace::openCurrent(Access access) const
{
    if (!found())
        return {};
    // Another save may put a new file under the name between the look and the opening: the
    // new one is looked at and opened in turn. Only a name that keeps changing is given up.
    for (int attempt = 0;; ++attempt) {
        OpenedFile opened;
        struct stat seen {};
        if (::fstatat(m_folder.get(), m_name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                opened.why = systemErrorReason(errno);
            return opened;
        }
        opened = openAsSeen(m_folder.get(), m_name, seen, access);
        // A link where the walk found none is no other save's doing: given up at once.
        if (!opened.moved || S_ISLNK(seen.st_mode) || attempt == 100)
            return opened;
    }
}

bool FilePlace::leadsTo(const struct stat& file) const
{
    return found() && nameLeadsTo(m_folder.get(), m_name.constData(), file);
}

void FilePlace::hold(const struct stat* file)
{
    m_exists = file != nullptr;
    m_info = {};
    if (file)
        m_info = *file;
}

bool FilePlace::sameFileAs(const FilePlace& other) const
{
    if (!found() || !other.found())
        return false;
    if (m_exists && other.m_exists)
        return fileops::sameFile(m_info, other.m_info);
    return sameFolderAs(other) && m_name == other.m_name;
}

bool FilePlace::sameFolderAs(const FilePlace& other) const
{
    return fileops::sameFile(m_folderInfo, other.m_folderInfo);
}

} // namespace platform
