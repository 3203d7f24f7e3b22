#include "support/core/coresupport.h"

#include "platform/textfile.h"
#include "store/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport {

testing::AssertionResult sameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Shows 80 bytes starting 40 before the difference: one at byte 100 prints 60 to 139, one at
    // byte 10 starts at 0. When one text begins the other, the difference is at the shorter one's
    // end.
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    std::ostringstream out;
    out << actual.size() << " bytes where " << expected.size() << " were expected; they part at byte " << at
        << ":\n  got      ";
    PrintTo(actual.mid(from, 80), &out);
    out << "\n  expected ";
    PrintTo(expected.mid(from, 80), &out);
    return testing::AssertionFailure() << out.str();
}

TempFolder::TempFolder()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString TempFolder::path() const
{
    return m_dir.path();
}

QString TempFolder::native(const QString& name) const
{
    return name.isEmpty() ? path() : path() + u'/' + name;
}

QString TempFolder::pathText(const QString& name) const
{
    // In a folder "/tmp/x", the name "sub/a.ini" gives "\tmp\x\sub\a.ini".
    QString text = path();
    text.replace(u'/', u'\\');
    if (!name.isEmpty())
        text += u'\\' + QString(name).replace(u'/', u'\\');
    return text;
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString file = native(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // ASSERT leaves this function alone; the calling test goes on, with the failure recorded.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    ASSERT_EQ(out.write(bytes), bytes.size());
}

QByteArray TempFolder::read(const QString& name) const
{
    QFile in(native(name));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
    return in.readAll();
}

bool TempFolder::exists(const QString& name) const
{
    return QFileInfo::exists(native(name));
}

QString TempFolder::makeFolder(const QString& name) const
{
    QDir().mkpath(native(name));
    return native(name);
}

void TempFolder::makeReadOnly(const QString& name) const
{
    // Root is not held back by these bits, so a write may still succeed when tests run as root.
    QFile::setPermissions(native(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TempFolder::makePipe(const QString& name) const
{
    EXPECT_EQ(::mkfifo(QFile::encodeName(native(name)).constData(), 0666), 0);
}

void TempFolder::makeSocket(const QString& name) const
{
    const QByteArray path = QFile::encodeName(native(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The strict comparison leaves room for the closing zero,
    // which the {} above supplies.
    ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays
}

bool TempFolder::makeDevice(const QString& name) const
{
    return ::mknod(QFile::encodeName(native(name)).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

QStringList TempFolder::entries(const QString& sub) const
{
    // System is what makes Qt list pipes, sockets and devices on Unix.
    return QDir(native(sub)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
}

RecordingPrompter::RecordingPrompter()
{
    platform::setPrompter(this);
}

RecordingPrompter::~RecordingPrompter()
{
    // Sets no prompter rather than the previous one, so two recorders must not overlap.
    platform::setPrompter(nullptr);
    EXPECT_TRUE(m_answers.isEmpty()) << "answers left unused: " << m_answers.size();
}

void RecordingPrompter::information(const QString& title, const QString& text)
{
    m_messages.append({false, title, text});
}

bool RecordingPrompter::askYesNo(const QString& title, const QString& text)
{
    // Recorded before the queue is looked at, so an unexpected question is in messages() too.
    m_messages.append({true, title, text});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    return m_answers.dequeue();
}

namespace {
// recordQuit has no object to write to, so the count is global, and constructing a QuitRecorder
// resets it.
int g_quitCount = 0;
void recordQuit()
{
    ++g_quitCount;
}
} // namespace

QuitRecorder::QuitRecorder()
{
    g_quitCount = 0;
    platform::setQuitHandler(recordQuit);
}

QuitRecorder::~QuitRecorder()
{
    platform::setQuitHandler(nullptr);
}

int QuitRecorder::count() const
{
    return g_quitCount;
}

ScopedLocale::ScopedLocale(const QString& name)
    : m_previous(QLocale())
{
    QLocale::setDefault(QLocale(name));
}

ScopedLocale::~ScopedLocale()
{
    QLocale::setDefault(m_previous);
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<QString>& value)
    : m_name(name)
{
    // Tells a variable that is unset from one set to empty, so the destructor can restore either
    // state.
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& bytes)
    : ScopedEnv(name, std::nullopt)
{
    qputenv(name, bytes);
}

ScopedEnv::~ScopedEnv()
{
    if (m_previous)
        qputenv(m_name.constData(), *m_previous);
    else
        qunsetenv(m_name.constData());
}

QString stateHomeOf(uid_t user)
{
    // Others pass through to their own folder in it, and see nothing else.
    static QTemporaryDir base;
    // Static, so it runs once. Mode 0711 lets other users pass through without listing the folder.
    static const bool passable = ::chmod(QFile::encodeName(base.path()).constData(), 0711) == 0;
    const QString home = base.path() + QStringLiteral("/user-") + QString::number(user);
    const QByteArray native = QFile::encodeName(home);
    // On later calls mkdir fails because the folder exists, which skips chown and the warning.
    if (passable && ::mkdir(native.constData(), 0700) == 0 && ::chown(native.constData(), user, user) != 0)
        qWarning("the state folder of user %u cannot be given to them", unsigned(user));
    return home;
}

void useStateHomeOf(uid_t user)
{
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHomeOf(user)));
}

bool becomeMember(uid_t user, gid_t group)
{
    useStateHomeOf(user);
    // setuid comes last: once root is given up, the groups can no longer be changed. A failure
    // stops the chain with earlier steps already done.
    return ::setgroups(1, &group) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0;
}

ChildRun runInChild(const std::function<QString(int* exitCode)>& fn)
{
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no destructors and cannot remove temporary
    // folders the parent still uses.
    if (child == 0) {
        ::close(pipe[0]);
        int exitCode = 0;
        const QByteArray text = fn(&exitCode).toUtf8();
        (void)!::write(pipe[1], text.constData(), size_t(text.size()));
        ::_exit(exitCode);
    }
    ::close(pipe[1]);
    QByteArray text;
    char buffer[4096];
    // read returns 0 once every write end is closed, hence the parent closes its own first.
    // Draining the pipe before waitpid matters too: a child with more text than the pipe holds
    // would block, and both would wait for ever.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipe[0]);
    ChildRun run;
    run.text = QString::fromUtf8(text);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by another signal shows as killed false with exitCode still -1.
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

// A process has one alarm, so a second guard replaces the first, and a forked child does not
// inherit it.
HangGuard::HangGuard(unsigned seconds)
{
    ::alarm(seconds);
}

HangGuard::~HangGuard()
{
    ::alarm(0);
}

ScopedWriteFailure::ScopedWriteFailure(qint64 afterBytes)
{
    platform::simulateWriteFailure(afterBytes);
}

ScopedWriteFailure::~ScopedWriteFailure()
{
    platform::simulateWriteFailure(-1);
}

CleanStore::CleanStore()
{
    store::settings().clear();
}

CleanStore::~CleanStore()
{
    store::settings().clear();
}

QString useVariablesIn(const TempFolder& folder, const QString& user)
{
    using namespace store;
    settings().set(Group::InstallInfo, key::VariablesDir, Value::fromText(folder.pathText()));
    settings().set(Group::InstallInfo, key::CurrentUser, Value::fromText(user));
    if (!user.isEmpty())
        folder.makeFolder(user);
    return varIniPath();
}

} // namespace testsupport
