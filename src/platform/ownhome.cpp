#include "platform/ownhome.h"

#include <QFile>
#include <QSettings>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

QByteArray g_passwordDatabaseHome;

QByteArray passwordDatabaseHome()
{
    if (!g_passwordDatabaseHome.isEmpty())
        return g_passwordDatabaseHome;
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QByteArray(found->pw_dir);
    return {};
}

// Below a file that is not a folder nothing can be made, not even by root: settings placed
// there are neither read nor written.
const char* const Nowhere = "/dev/null";

QByteArray toolkitSettingsFolder()
{
    const QByteArray home = ownHome();
    if (home.isEmpty())
        return {};
    // The environment's choice counts only in an environment that is the user's own.
    if (home == qgetenv("HOME")) {
        const QByteArray chosen = qgetenv("XDG_CONFIG_HOME");
        if (isOwnFolder(chosen))
            return chosen;
    }
    const QByteArray config = home + (home.endsWith('/') ? "" : "/") + ".config";
    struct stat info {};
    if (::stat(config.constData(), &info) == 0 ? S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() : errno == ENOENT)
        return config;
    return {};
}

} // namespace

bool isOwnFolder(const QByteArray& path)
{
    struct stat info {};
    return path.startsWith('/') && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid();
}

QByteArray ownHome()
{
    const QByteArray home = qgetenv("HOME");
    if (isOwnFolder(home))
        return home;
    // The password database last: it may be a directory server far away.
    const QByteArray database = passwordDatabaseHome();
    return isOwnFolder(database) ? database : QByteArray();
}

void setPasswordDatabaseHome(const QByteArray& home)
{
    g_passwordDatabaseHome = home;
}

void placeToolkitSettings()
{
    const QByteArray folder = toolkitSettingsFolder();
    // The toolkit goes back to bytes through its own conversion: a folder whose name does not
    // come back the same would be another one, which it would make.
    const QString path = QFile::decodeName(folder);
    const bool sameBack = !folder.isEmpty() && QFile::encodeName(path) == folder;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, sameBack ? path : QString::fromLatin1(Nowhere));
}

} // namespace platform
