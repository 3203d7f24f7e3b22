#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include "forms/qtprompter.h"
#include "platform/ownhome.h"
#include "support/core/coresupport.h"
#include "support/ui/uisupport.h"

namespace {

using testsupport::TempFolder;

struct PasswordDatabaseHome {
    explicit PasswordDatabaseHome(const QString& home) { platform::setPasswordDatabaseHome(QFile::encodeName(home)); }
    ~PasswordDatabaseHome() { platform::setPasswordDatabaseHome({}); }
};

// The toolkit's file dialog remembers its folders and view between runs, written as it closes,
// whether confirmed or left with Escape: only ever in a folder of the running user's own, in
// that user's own home. An administrator's program run with a user's $HOME leaves nothing in
// that home (a folder of root's there would keep the user from writing in it), and a home that
// is not there is not made; with no such folder, nothing is written anywhere.
TEST(QtFilePicker, KeepsWhatItRemembersOnlyInTheRunningUsersOwnHome)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's home needs root";
    TempFolder usersHome; // another user's
    TempFolder ownHome;   // the running user's
    TempFolder elsewhere; // where a home is missing
    TempFolder lentHome;  // the running user's, its .config another user's
    TempFolder pickIn;
    const QString lentConfig = lentHome.makeFolder(QStringLiteral(".config"));
    for (const QString& folder : {usersHome.path(), lentConfig})
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    const QString missingHome = elsewhere.native(QStringLiteral("gone/home"));
    const QString ownState = ownHome.native(QStringLiteral(".config/QtProject.conf"));
    struct Case {
        const char* name;
        QString home;         // $HOME
        QString databaseHome; // the running user's home in the password database
        bool keptAtHome;      // in the running user's own home; else nowhere
    };
    // The toolkit settles where its settings live the first time it opens them: another
    // user's home comes first.
    // clang-format off
    const Case cases[] = {
        {"$HOME another user's",        usersHome.path(), ownHome.path(),   true},
        {"$HOME not there",             missingHome,      ownHome.path(),   true},
        {"no home of the user's own",   missingHome,      usersHome.path(), false},
        {"$HOME the user's own",        ownHome.path(),   usersHome.path(), true},
        {"its .config another user's",  lentHome.path(),  usersHome.path(), false},
    };
    // clang-format on
    struct Way {
        const char* name;
        Qt::Key key;
        bool accepted;
    };
    const Way ways[] = {{"Escape", Qt::Key_Escape, false}, {"Enter", Qt::Key_Return, true}};
    for (const Case& c : cases) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            const testsupport::ScopedEnv home("HOME", c.home);
            const testsupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
            const PasswordDatabaseHome databaseHome(c.databaseHome);
            QDir(ownHome.native(QStringLiteral(".config"))).removeRecursively();

            bool shown = false;
            uitest::onNextFileDialog([&](QFileDialog* dialog) {
                shown = true;
                QTest::keyClick(dialog->focusWidget(), way.key);
            });
            const auto answer = forms::QtFilePicker().openFile(QStringLiteral("Choix"), QStringLiteral("Tous (*.*)|*.*"),
                                                               pickIn.path(), QStringLiteral("plan.dwg"));
            ASSERT_TRUE(shown);
            EXPECT_EQ(answer.file.isEmpty(), !way.accepted);

            EXPECT_EQ(usersHome.entries(), QStringList()) << "nothing in another user's home";
            EXPECT_EQ(lentHome.entries(QStringLiteral(".config")), QStringList()) << "nor in their folder";
            EXPECT_EQ(elsewhere.entries(), QStringList()) << "no home made";
            if (c.keptAtHome)
                EXPECT_TRUE(QFileInfo(ownState).isFile()) << "the user's own home keeps it";
            else
                EXPECT_EQ(ownHome.entries(), QStringList());
        }
    }
}

} // namespace
