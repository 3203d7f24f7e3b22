#include "lsp/lspwriter.h"

#include "filesystems.h"
#include "platform/fileplace.h"
#include "platform/interruptedsaves.h"
#include "platform/textfile.h"
#include "support/core/coresupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

// The files of the journal folder while their saves live: a save's journal or record is its own
// from the moment it is made, and a save waits a moment for one that another process holds.

namespace {

const QString Ini = QStringLiteral("var.ini");
const QByteArray OldIni = "[Var_arm]\r\nx_first=1\r\nx_last=2\r\n";
const QByteArray LongerIni = "[Var_arm]\r\nx_first=a longer value\r\nx_last=another longer value\r\n";

// In the process that holds it (see LockHolder), a lock on a file of the journal folder, alone
// or shared, as a live save or a start that looks at the file takes it.
std::function<bool()> lockOn(const QString& native, int operation)
{
    return [native, operation] {
        const int fd = ::open(QFile::encodeName(native).constData(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && ::flock(fd, operation) == 0;
    };
}

class JournalFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chmod(QFile::encodeName(states.makeFolder("dremlin")).constData(), 0700), 0);
    }
    void TearDown() override
    {
        platform::setSaveStepHook(nullptr);
        platform::setLockWaitNotice(nullptr);
    }

    QString journals() const { return states.native("dremlin"); }
    QStringList entries() const { return states.entries("dremlin"); }

    // var.ini, its old text OldIni, written in place in a child process that is killed halfway
    // through the write (what setUp sets there first, too); whether it was killed there.
    bool cutOffInPlace(const std::function<void()>& setUp = {}) const
    {
        folder.write(Ini, OldIni);
        const platform::FilePlace place = platform::FilePlace::find(folder.pathText(Ini));
        return testsupport::runInChild([&](int* exitCode) {
                   if (setUp)
                       setUp();
                   platform::setInPlaceWriteHook([](int fd, qint64 offset, QByteArrayView bytes) {
                       (void)!::pwrite(fd, bytes.data(), size_t(bytes.size() / 2), offset);
                       ::raise(SIGKILL);
                   });
                   QString error;
                   const platform::InPlaceResult result = platform::writeFilesInPlace({{&place, LongerIni}}, &error);
                   *exitCode = result == platform::InPlaceResult::Written ? 0 : 1;
                   return error;
               })
            .killed;
    }

    QString putBack() const
    {
        return QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son écriture : son ancien texte "
                                 "a été remis en place.")
            .arg(folder.pathText(Ini));
    }

    TempFolder states;
    testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", states.path()};
    TempFolder folder;
};

} // namespace

// A save that finds its file's journal held by another process (a start or a save looking at it,
// with either kind of lock) waits for it, up to its deadline, rather than refusing: once it is
// let go, the save puts the old text back, builds on it, and says so.
TEST_F(JournalFiles, ASaveWaitsForAJournalHeldForAMoment)
{
    const lsp::SaveFiles save{folder.pathText("VAR_GENE.LSP"),
                              {QStringLiteral("(setq x_round 1)")},
                              folder.pathText(Ini),
                              {{QStringLiteral("Var_gene"), QStringLiteral("x_round"), QStringLiteral("1")}}};
    for (const int lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == LOCK_EX ? "held alone" : "held shared");
        ASSERT_TRUE(cutOffInPlace());
        ASSERT_EQ(entries().size(), 1);
        const testsupport::HangGuard guard(60);
        const QString journal = journals() + u'/' + entries()[0];
        lsptest::LockHolder holder(lockOn(journal, lock), journal);
        // Held until the save is seen waiting for it.
        platform::setLockWaitNotice([&](bool waiting) {
            if (waiting)
                holder.release();
        });

        testsupport::RecordingPrompter prompter;
        QString error;
        EXPECT_TRUE(lsp::writeSaveFiles(save, &error)) << qPrintable(error);
        EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), OldIni + "[Var_gene]\r\nx_round=1\r\n"));
        ASSERT_EQ(prompter.messages().size(), 1);
        const QString told = prompter.messages()[0].text;
        EXPECT_TRUE(told.contains(folder.pathText(Ini))
                    && told.contains(QString::fromUtf8("son ancien texte a été remis en place")))
            << qPrintable(told);
        EXPECT_TRUE(entries().isEmpty());
        platform::setLockWaitNotice(nullptr);
        QFile::remove(folder.native("VAR_GENE.LSP"));
    }
}

// What a save killed while it was keeping its journal or record leaves under a name of its own
// (".part") is removed by the next start, but only once no one holds it: one a live process
// holds, with either kind of lock, is a live save's, left to it.
TEST_F(JournalFiles, AStartRemovesAHalfMadeFileOnlyOnceNoOneHoldsIt)
{
    const QString halfMade = QStringLiteral("1-2-x.journal.part");
    for (const int lock : {0, LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == 0 ? "held by no one" : lock == LOCK_EX ? "held alone" : "held shared");
        states.write("dremlin/" + halfMade, "dremlin: the old text of a file written in place");
        ASSERT_EQ(::chmod(QFile::encodeName(journals() + u'/' + halfMade).constData(), 0600), 0);
        std::optional<lsptest::LockHolder> holder;
        if (lock != 0)
            holder.emplace(lockOn(journals() + u'/' + halfMade, lock), halfMade);

        EXPECT_TRUE(platform::recoverInterruptedSaves().isEmpty());
        EXPECT_EQ(entries(), lock == 0 ? QStringList() : QStringList{halfMade});
        holder.reset();
        EXPECT_TRUE(platform::recoverInterruptedSaves().isEmpty());
        EXPECT_TRUE(entries().isEmpty()) << "removed once let go";
    }
}

// A start that takes the name of a save's half-made journal or record between the moment the
// save makes it and the moment it holds it does not cost the save its file: the save makes it
// again and keeps it, and what it leaves when it is killed is put right at the next start.
TEST_F(JournalFiles, ASaveMakesItsFileAgainWhenAStartTookTheName)
{
    // The save's step hook: the first half-made file it makes is taken by a start in another
    // process, which must have removed it (else the child ends with 7).
    const auto startTakesTheName = [this](std::optional<platform::SaveStep> killedAt) {
        platform::setSaveStepHook([this, killedAt, taken = false](platform::SaveStep step) mutable {
            if (step == platform::SaveStep::HalfMade && !taken) {
                taken = true;
                testsupport::runInChild([](int*) {
                    platform::recoverInterruptedSaves();
                    return QString();
                });
                for (const QString& name : entries()) {
                    if (name.endsWith(QStringLiteral(".part")))
                        ::_exit(7);
                }
            }
            if (step == killedAt)
                ::raise(SIGKILL);
        });
    };

    [&] {
        SCOPED_TRACE("a journal");
        ASSERT_TRUE(cutOffInPlace([&] { startTakesTheName(std::nullopt); }));
        ASSERT_NE(folder.read(Ini), OldIni);
        ASSERT_EQ(entries().size(), 1);
        testsupport::RecordingPrompter prompter;
        platform::tellInterruptedSaves(platform::recoverInterruptedSaves());
        EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), OldIni));
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, putBack());
        EXPECT_TRUE(entries().isEmpty());
    }();
    [&] {
        SCOPED_TRACE("a record");
        const QString lsp = QStringLiteral("VAR_ARM.LSP");
        folder.write(Ini, OldIni);
        folder.write(lsp, "(setq x \"old\")\r\n");
        const lsp::SaveFiles save{folder.pathText(lsp),
                                  {QStringLiteral("(setq x \"new\")")},
                                  folder.pathText(Ini),
                                  {{QStringLiteral("Var_arm"), QStringLiteral("x_first"), QStringLiteral("new")}}};
        const testsupport::ChildRun run = testsupport::runInChild([&](int*) {
            startTakesTheName(platform::SaveStep::FirstPlaced);
            QString error;
            lsp::writeSaveFiles(save, &error);
            return error;
        });
        ASSERT_TRUE(run.killed) << run.exitCode << qPrintable(run.text);
        const QList<platform::InterruptedSave> found = platform::recoverInterruptedSaves();
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].outcome, platform::InterruptedSave::Outcome::FilesDisagree);
        ASSERT_EQ(found[0].files.size(), 2);
        EXPECT_EQ(found[0].files[0].pathText, folder.pathText(Ini));
        EXPECT_TRUE(found[0].files[0].isNew);
        EXPECT_EQ(found[0].files[1].pathText, folder.pathText(lsp));
        EXPECT_FALSE(found[0].files[1].isNew);
        EXPECT_EQ(folder.entries(), (QStringList{lsp, Ini}));
        EXPECT_TRUE(entries().isEmpty());
    }();
}
