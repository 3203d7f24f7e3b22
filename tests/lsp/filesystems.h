#pragma once

// Real file-system conditions for the writer's tests: a small file system that fills up,
// a per-process file size limit, a file that cannot be replaced, a lock another process holds.
// Each undoes itself.

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <sys/resource.h>
#include <sys/types.h>

namespace lsptest {

// A tmpfs of the given size mounted on a fresh folder. Needs the right to mount (tests and
// CI run as root); mounted() tells whether it could be done.
class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString native(const QString& name) const;
    QString pathText(const QString& name) const;
    // Fills the file system with a file of its own, then gives back freeBytes of it.
    void leaveFree(qint64 freeBytes) const;
    void removeFiller() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Files this process writes may not grow beyond the limit: write() then fails with EFBIG
// through the real write path, as on a full disk (SIGXFSZ ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// The file at target made a mount point of source: renaming another file over it fails
// (EBUSY) while reading and opening it work. ok() tells whether it could be done.
class BindMount {
public:
    BindMount(const QString& source, const QString& target);
    ~BindMount();
    bool ok() const { return m_ok; }

private:
    QString m_target;
    bool m_ok = false;
};

// A process that holds a lock from construction until release() (or until it is killed).
// take runs in that process, takes the lock and keeps it: the process ends without cleaning up.
class LockHolder {
public:
    explicit LockHolder(const std::function<bool()>& take, const QString& what);
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { release(); }
    void release() { end(false); }
    void kill() { end(true); }

private:
    void end(bool kill);

    pid_t m_child = 0;
    int m_release[2] = {-1, -1};
};

} // namespace lsptest
