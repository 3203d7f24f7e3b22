#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/core/coresupport.h"
#include "support/ui/uisupport.h"

namespace {

using testsupport::TempFolder;

// The program run as an administrator with a user's environment, or with a home that is not
// there, leaves that home as it was, whatever part of it would write there. The font
// configuration is one: for a font folder it has no cache for, it writes one in the home,
// making every folder missing on the way, the home included. A whole run, from start to
// "Annuler", as only a fresh process reads the font configuration.
TEST(Program, LeavesAHomeNotTheRunningUsersOwnAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's home needs root";
    const uitest::DemoInstall install;
    TempFolder usersHome; // another user's
    TempFolder elsewhere; // where a home is missing
    TempFolder fonts;
    ASSERT_EQ(::chown(QFile::encodeName(usersHome.path()).constData(), 65534, 65534), 0);
    // Caches in the home only, but for one place that can never be made (below a file): the
    // system's cache folder would take them first for root.
    const QString uncached = fonts.makeFolder(QStringLiteral("uncached"));
    fonts.write(QStringLiteral("fonts.conf"),
                QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                               "<fontconfig>\n  <dir>%1</dir>\n  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                               "  <cachedir>~/.fontconfig</cachedir>\n  <cachedir>%2/nowhere</cachedir>\n"
                               "</fontconfig>\n")
                    .arg(uncached, fonts.native(QStringLiteral("fonts.conf")))
                    .toUtf8());
    struct Case {
        const char* name;
        QString home;
    };
    const Case cases[] = {
        {"another user's", usersHome.path()},
        {"not there", elsewhere.native(QStringLiteral("gone/home"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), c.home);
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fonts.native(QStringLiteral("fonts.conf")));
        environment.insert(QStringLiteral("DREMLIN_EXIT_WHEN_SHOWN"), QStringLiteral("click:CmdCancel"));
        // The toolkit keeps what it allocates until the end, under the sanitizers too.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(DREMLIN_PROGRAM), {QStringLiteral("VArm")});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << "the page opened and closed";

        EXPECT_EQ(usersHome.entries(), QStringList()) << "nothing in another user's home";
        EXPECT_EQ(elsewhere.entries(), QStringList()) << "no home made";
    }
}

} // namespace
