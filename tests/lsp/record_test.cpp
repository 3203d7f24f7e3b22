#include "lsp/lspwriter.h"
#include "platform/interruptedsaves.h"
#include "platform/journalfolder.h"
#include "platform/textfile.h"
#include "support/core/coresupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

// What a start makes of the record of a save cut off between its files: which file holds the
// new settings and which the old, told only where the files say so.

namespace {

const QString Ini = QStringLiteral("var.ini");
const QString Lsp = QStringLiteral("VAR_ARM.LSP");
const QByteArray OldIni = "[Var_arm]\r\nx=old\r\n";
const QByteArray OldLsp = "(setq x \"old\")\r\n";

// What a start tells of a save cut off with var.ini new and the LSP file old.
QString varIniAheadOfLsp(const TempFolder& folder)
{
    return QString::fromUtf8("Un enregistrement a été interrompu entre ses fichiers : « %1 » contient les nouveaux "
                             "réglages, « %2 » encore les anciens. Ouvrez la page et appuyez sur OK pour les "
                             "enregistrer de nouveau.")
        .arg(folder.pathText(Ini), folder.pathText(Lsp));
}

// A file's bytes rewritten where they are: the same file, as a text editor that writes in place
// leaves it.
void rewriteInPlace(const TempFolder& folder, const QString& name, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(folder.native(name));
    struct stat before {};
    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    folder.write(name, bytes);
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino) << "the same file";
}

// A save by the owner of a folder, where a file of a group the owner is not in is written in
// place (its new file could not be given that group) and the other renamed, killed once
// var.ini is in place and before the LSP file is; then what the owner's next start tells.
class CutOffBetweenFiles : public ::testing::Test {
protected:
    static constexpr uid_t Owner = 1240;
    static constexpr gid_t Staff = 2041;
    static constexpr gid_t Users = 2042; // the owner is not in it

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "users and groups need root";
        testsupport::stateHomeOf(Owner); // made here, for every child to share
    }

    // The two files with their old texts, the one named in place of a group the owner is not in.
    void arrange(const QString& inPlace) const
    {
        folder.write(Ini, OldIni);
        folder.write(Lsp, OldLsp);
        for (const QString& name : {QString(), Ini, Lsp}) {
            const QByteArray native = QFile::encodeName(folder.native(name));
            ASSERT_EQ(::chown(native.constData(), Owner, name == inPlace ? Users : Staff), 0);
            ASSERT_EQ(::chmod(native.constData(), name.isEmpty() ? 0775 : name == inPlace ? 0664 : 0644), 0);
        }
    }

    // The save, as the owner, killed between its files.
    void saveKilledBetweenFiles(const QString& iniValue, const QString& lspLine) const
    {
        const lsp::SaveFiles files{folder.pathText(Lsp),
                                   {lspLine},
                                   folder.pathText(Ini),
                                   {{QStringLiteral("Var_arm"), QStringLiteral("x"), iniValue}}};
        const testsupport::ChildRun run = asOwner([&] {
            platform::setSaveStepHook([](platform::SaveStep step) {
                if (step == platform::SaveStep::FirstPlaced)
                    ::raise(SIGKILL);
            });
            QString error;
            lsp::writeSaveFiles(files, &error);
            return error;
        });
        ASSERT_TRUE(run.killed) << qPrintable(run.text);
        ASSERT_EQ(journalFolder().size(), 1) << "the record";
    }

    // What the owner's next start tells.
    QString start() const
    {
        return asOwner([] { return platform::interruptedSavesMessage(platform::recoverInterruptedSaves()); }).text;
    }

    QStringList journalFolder() const
    {
        return QDir(testsupport::stateHomeOf(Owner) + QStringLiteral("/dremlin"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static testsupport::ChildRun asOwner(const std::function<QString()>& fn)
    {
        const testsupport::ChildRun run = testsupport::runInChild([&](int* exitCode) {
            if (!testsupport::becomeMember(Owner, Staff)) {
                *exitCode = 3;
                return QString();
            }
            return fn();
        });
        EXPECT_TRUE(run.killed || run.exitCode == 0);
        return run;
    }

    TempFolder folder;
};

} // namespace

// A file written in place is known by its text, not its size alone: changed since to the length
// of the save's new text (or old one) with other bytes, it holds neither, and the start does not
// tell it as holding the new settings (or the old ones). As the save left them, they are told.
TEST_F(CutOffBetweenFiles, AFileChangedSinceToTheSameLengthIsNeitherNewNorOld)
{
    const QString newValue = QStringLiteral("a longer new value");
    const QByteArray newIni = "[Var_arm]\r\nx=a longer new value\r\n";
    struct Case {
        const char* name;
        QString inPlace;      // the file written in place
        QString changed;      // the file changed since, and to what
        QByteArray changedTo;
        bool told;
    };
    // clang-format off
    const Case cases[] = {
        {"var.ini in place, as the save left it",     Ini, {},  {},                                      true},
        {"var.ini in place, its new length, changed", Ini, Ini, "[Var_arm]\r\nx=a longer NEW value\r\n", false},
        {"the LSP file in place, as the save left it", Lsp, {}, {},                                      true},
        {"the LSP file in place, its old length, changed", Lsp, Lsp, "(setq x \"OLD\")\r\n",           false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(arrange(c.inPlace));
        ASSERT_NO_FATAL_FAILURE(saveKilledBetweenFiles(newValue, QStringLiteral("(setq x \"a longer new value\")")));
        ASSERT_EQ(folder.read(Ini), newIni);
        ASSERT_EQ(folder.read(Lsp), OldLsp);
        if (!c.changed.isEmpty()) {
            ASSERT_EQ(c.changedTo.size(), folder.read(c.changed).size());
            ASSERT_NO_FATAL_FAILURE(rewriteInPlace(folder, c.changed, c.changedTo));
        }
        const QByteArray ini = folder.read(Ini);
        const QByteArray lsp = folder.read(Lsp);

        EXPECT_EQ(start(), c.told ? varIniAheadOfLsp(folder) : QString());
        EXPECT_EQ(folder.read(Ini), ini);
        EXPECT_EQ(folder.read(Lsp), lsp);
        EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini})) << "what the save left aside goes";
        EXPECT_TRUE(journalFolder().isEmpty()) << "the record goes";
    }
}

// A file the save writes in place with the text it already held agrees with whatever the other
// holds: a save cut off after it and before the LSP file is not told as files that disagree.
TEST_F(CutOffBetweenFiles, AFileWhoseTextTheSaveLeftAsItWasAgreesWithTheOther)
{
    ASSERT_NO_FATAL_FAILURE(arrange(Ini));
    ASSERT_NO_FATAL_FAILURE(saveKilledBetweenFiles(QStringLiteral("old"), QStringLiteral("(setq x \"new\")")));
    ASSERT_EQ(folder.read(Ini), OldIni);
    ASSERT_EQ(folder.read(Lsp), OldLsp);

    EXPECT_EQ(start(), QString());
    EXPECT_EQ(folder.read(Ini), OldIni);
    EXPECT_EQ(folder.read(Lsp), OldLsp);
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
    EXPECT_TRUE(journalFolder().isEmpty());
}

// A record the program wrote before it recorded files written in place (another heading, renamed
// files only) is still read: a save killed between its renames by that version is told at the
// next start, and what it left under the temporary names goes.
TEST(SaveRecord, ARecordOfThePreviousVersionIsStillSettled)
{
    TempFolder states;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", states.path());
    ASSERT_EQ(::chmod(QFile::encodeName(states.makeFolder("dremlin")).constData(), 0700), 0);
    TempFolder folder;
    folder.write(Ini, OldIni);
    folder.write(Lsp, OldLsp);
    // Both new files written beside the old ones and recorded, then var.ini traded with its
    // new file, as that version's save did before it was killed.
    const int at = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    QByteArray record = "dremlin: the files a save puts in place by renaming\n";
    for (const QString& name : {Ini, Lsp}) {
        const QByteArray aside = QFile::encodeName(name) + ".dremlin-new";
        folder.write(QString::fromUtf8(aside), name == Ini ? "[Var_arm]\r\nx=new\r\n" : "(setq x \"new\")\r\n");
        record += "file: " + platform::encodedName(QFile::encodeName(folder.pathText(name)))
                  + "\nreplaces: yes\nold file: " + platform::identityAt(at, QFile::encodeName(name))
                  + "\nnew file: " + platform::identityAt(at, aside) + "\ntemporary: " + aside + '\n';
    }
    states.write(QStringLiteral("dremlin/record-previous.record"), record + '\n');
    ASSERT_EQ(::renameat2(at, "var.ini.dremlin-new", at, "var.ini", RENAME_EXCHANGE), 0);
    ::close(at);

    testsupport::RecordingPrompter prompter;
    platform::tellInterruptedSaves(platform::recoverInterruptedSaves());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, varIniAheadOfLsp(folder));
    EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx=new\r\n");
    EXPECT_EQ(folder.read(Lsp), OldLsp);
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini})) << "what the save left under the temporary names goes";
    EXPECT_TRUE(states.entries("dremlin").isEmpty()) << "the record goes";
}
