#pragma once

#include "platform/prompter.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <sys/types.h>
#include <ostream>

#include <gtest/gtest.h>

// Readable test failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            *out << "\\r";
        else if (c == '\n')
            *out << "\\n";
        else if (u < 0x20 || u >= 0x7F)
            *out << "\\x" << "0123456789ABCDEF"[u >> 4] << "0123456789ABCDEF"[u & 15];
        else
            *out << c;
    }
    *out << '"';
}

namespace testsupport {

// Two large files compared, a failure showing where they part rather than both whole.
testing::AssertionResult sameBytes(const QByteArray& actual, const QByteArray& expected);

// A fresh folder removed at the end of the test, with byte-level helpers.
class TempFolder {
public:
    TempFolder();
    // Native path of the folder (no trailing separator), or of a file in it.
    QString path() const;
    QString native(const QString& name) const;
    // The same as a path text joined with "\", the form the program builds.
    QString pathText(const QString& name = QString()) const;

    void write(const QString& name, const QByteArray& bytes) const; // creates subfolders
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;
    QString makeFolder(const QString& name) const; // returns its native path
    void makeReadOnly(const QString& name) const;  // clears every write bit
    // What is not a regular file, under a name in the folder: a named pipe, a listening
    // socket, a device node like /dev/null (needs root; false when it could not be made).
    void makePipe(const QString& name) const;
    void makeSocket(const QString& name) const;
    bool makeDevice(const QString& name) const;
    // Every entry of the folder (or a subfolder), hidden ones included, sorted.
    QStringList entries(const QString& sub = QString()) const;

private:
    QTemporaryDir m_dir;
};

// Answers askYesNo from a queue and records every message; installed for its lifetime.
class RecordingPrompter final : public platform::Prompter {
public:
    struct Message {
        bool question = false; // askYesNo, or information
        QString title;
        QString text;
    };

    RecordingPrompter();
    ~RecordingPrompter() override;

    // The answer to the next question; a question with no answer queued fails the test
    // and is answered No.
    void answer(bool yes, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_answers.enqueue(yes);
    }
    void clear() { m_messages.clear(); }
    const QList<Message>& messages() const { return m_messages; }
    int pendingAnswers() const { return int(m_answers.size()); }

    void information(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;

private:
    QQueue<bool> m_answers;
    QList<Message> m_messages;
};

// Counts quit requests instead of ending the test program; installed for its lifetime.
class QuitRecorder {
public:
    QuitRecorder();
    ~QuitRecorder();
    int count() const;
};

// The default locale for the lifetime of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QString& name);
    ~ScopedLocale();

private:
    QLocale m_previous;
};

// An environment variable set (or unset, with nullopt) for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value);
    // The value as the very bytes given, as the system may hold one that is no text.
    ScopedEnv(const char* name, const QByteArray& bytes);
    ~ScopedEnv();

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};

// A user's own state folder (where saves keep their journals), in one folder the test program
// makes for its run: a test never touches the state folder of whoever runs it. Made on first
// use, owned by the user, mode 0700 (another user's needs root). useStateHomeOf points
// $XDG_STATE_HOME at it; each test program's main does so for the user it runs as, and a child
// process does so when it becomes another user.
QString stateHomeOf(uid_t user);
void useStateHomeOf(uid_t user);

// The calling process (a child) becomes the user, with that group alone, keeping its journals
// in that user's state folder (see stateHomeOf: made by the parent first, for every child).
bool becomeMember(uid_t user, gid_t group);

// What a child process gave back: the text it wrote, and how it ended.
struct ChildRun {
    QString text;
    int exitCode = -1; // -1: it did not exit
    bool killed = false; // by SIGKILL
};
// fn in a forked child, which hands back what fn gives and exits with the code fn sets (0
// unless it sets one); a child that fn kills hands back nothing.
ChildRun runInChild(const std::function<QString(int* exitCode)>& fn);

// Ends the test program (SIGALRM) when a test has not finished within the time: a read or
// a save that waits for ever fails the run instead of holding it up.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds);
    ~HangGuard();
};

// Every replaceFile fails after afterBytes bytes for the lifetime of the object.
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(qint64 afterBytes);
    ~ScopedWriteFailure();
};

// The settings store emptied on entry and on exit.
class CleanStore {
public:
    CleanStore();
    ~CleanStore();
};

// Points InstallInfo at a per-user folder inside folder: VariablesDir is the folder's
// path text, CurrentUser the given user (its subfolder is created when not empty).
// Returns the path text of var.ini.
QString useVariablesIn(const TempFolder& folder, const QString& user = QStringLiteral("user"));

} // namespace testsupport
