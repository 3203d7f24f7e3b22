#include "filesystems.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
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

} // namespace lsptest
