/*
 * Puts real kernel conditions in place through mounts, resource limits and forked processes, each
 * set up in a constructor and undone in the destructor. The two mount classes record whether
 * mounting worked, and unmount only then. The lock holder forks a child and uses two pipes: one
 * reports that the lock is taken, the other tells the child to end.
 */
#include "filesystems.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace lsptest {

SmallFileSystem::SmallFileSystem(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    m_mounted = m_dir.isValid()
                && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // Runs before m_dir is destroyed, so the temporary folder is removed after the mount is gone.
    // MNT_DETACH works even while a file there is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallFileSystem::native(const QString& name) const
{
    return m_dir.path() + u'/' + name;
}

QString SmallFileSystem::pathText(const QString& name) const
{
    return native(name).replace(u'/', u'\\');
}

void SmallFileSystem::leaveFree(qint64 freeBytes) const
{
    const QByteArray path = QFile::encodeName(native(QStringLiteral("filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'x');
    qint64 size = 0;
    // Writes until the file system refuses more, so size is what really fitted: with 1048576 bytes
    // written and 8192 to free, the filler is cut to 1040384.
    for (ssize_t n; (n = ::write(fd, block.constData(), block.size())) > 0;)
        size += n;
    ASSERT_GE(size, freeBytes) << "the file system is too small to leave that much free";
    ASSERT_EQ(::ftruncate(fd, size - freeBytes), 0);
    ::close(fd);
}

void SmallFileSystem::removeFiller() const
{
    QFile::remove(native(QStringLiteral("filler")));
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    // Only the soft limit moves; keeping the hard one lets the destructor raise it again without
    // privileges.
    const rlimit limit{bytes, m_previous.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

BindMount::BindMount(const QString& source, const QString& target)
    : m_target(target)
{
    m_ok = ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                   nullptr)
           == 0;
}

BindMount::~BindMount()
{
    if (m_ok)
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
}

LockHolder::LockHolder(const std::function<bool()>& take, const QString& what)
{
    int locked[2];
    EXPECT_EQ(::pipe(locked), 0);
    EXPECT_EQ(::pipe(m_release), 0);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(m_release[1]);
        if (take())
            (void)!::write(locked[1], "l", 1);
        // Blocks until the parent writes a byte or its end of the pipe closes, so the child also
        // ends if the parent dies.
        char byte;
        (void)!::read(m_release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(locked[1]);
    char byte;
    EXPECT_EQ(::read(locked[0], &byte, 1), 1) << "the lock on " << qPrintable(what) << " was not taken";
    ::close(locked[0]);
    ::close(m_release[0]);
}

void LockHolder::end(bool kill)
{
    // Makes a second call harmless, as when the destructor follows an explicit release() or
    // kill().
    if (m_child <= 0)
        return;
    if (kill)
        ::kill(m_child, SIGKILL);
    else
        (void)!::write(m_release[1], "r", 1);
    ::close(m_release[1]);
    ::waitpid(m_child, nullptr, 0);
    m_child = 0;
}

} // namespace lsptest
