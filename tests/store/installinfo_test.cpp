/*
 * Runs LoadInstallIni against a pelvor.ini written into a temporary folder that WINDIR names, then
 * reads the InstallInfo group of the settings store to see what arrived. The fixture empties the
 * store before and after a test, and perUserFolder is checked too, because it joins two of the
 * loaded values. A load has to follow each change to the file, since the store keeps what the last
 * load put there.
 */
#include "store/installinfo.h"

#include "platform/paths.h"
#include "store/settingsstore.h"
#include "support/core/coresupport.h"

#include <gtest/gtest.h>

using namespace store;
using testsupport::CleanStore;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

class InstallIni : public ::testing::Test {
protected:
    // windows must be declared before windir, which takes its value from windows.path().
    // Destruction runs backwards, so WINDIR is restored before the folder goes.
    TempFolder windows;
    ScopedEnv windir{"WINDIR", windows.path()};
    CleanStore clean;

    QString field(const QString& key) const { return settings().text(Group::InstallInfo, key); }
};

} // namespace

TEST_F(InstallIni, ReadsTheSixKeys)
{
    windows.write("pelvor.ini", "[Chemins]\r\nPelvor=D:\\Pelvor\r\nVariables=D:\\Pelvor\\Var\r\n"
                                "[USERS]\r\nACTUEL=jean\r\n"
                                "[VPelvor]\r\nNo_version_pelvor=2012\r\nNo_version_acad=18.1\r\nNo_serie_acad=123-45678\r\n");
    LoadInstallIni();
    EXPECT_EQ(field(key::InstallDir), "D:\\Pelvor");
    EXPECT_EQ(field(key::VariablesDir), "D:\\Pelvor\\Var");
    EXPECT_EQ(field(key::CurrentUser), "jean");
    EXPECT_EQ(field(key::PelvorVersion), "2012");
    EXPECT_EQ(field(key::AcadVersion), "18.1");
    EXPECT_EQ(field(key::AcadSerial), "123-45678");
    EXPECT_EQ(perUserFolder(), "D:\\Pelvor\\Var\\jean\\");
}

TEST_F(InstallIni, CurrentUserDefaultMeansNone)
{
    struct Case {
        const char* actuel;
        const char* user;
    };
    // Just the exact spelling "Default", quoted or not, stands for no user; other spellings are
    // ordinary names. The folder for no user keeps both separators, "/v\\" in the literal plus
    // another backslash.
    const Case cases[] = {{"Default", ""}, {"default", "default"}, {"DEFAULT", "DEFAULT"}, {"\"Default\"", ""},
                          {"Defaults", "Defaults"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actuel);
        windows.write("pelvor.ini", QByteArray("[Chemins]\r\nVariables=/v\r\n[Users]\r\nactuel=") + c.actuel + "\r\n");
        LoadInstallIni();
        EXPECT_EQ(field(key::CurrentUser), c.user);
        EXPECT_EQ(perUserFolder(), "/v\\" + QString::fromLatin1(c.user) + "\\");
    }
}

TEST_F(InstallIni, MissingFileLeavesEverythingEmpty)
{
    settings().set(Group::InstallInfo, key::PelvorVersion, Value::fromText("2012")); // the About box's display default
    LoadInstallIni();
    for (const QString& key : settings().keys(Group::InstallInfo)) {
        SCOPED_TRACE(key.toStdString());
        // Comparing Values rather than texts tells empty text from nothing, which also shows as
        // "".
        EXPECT_EQ(settings().value(Group::InstallInfo, key), Value::fromText(""));
    }
    EXPECT_EQ(perUserFolder(), "\\\\");
}

TEST_F(InstallIni, CutsValuesTo254Characters)
{
    // "/p" plus 298 letters makes 300 characters, so the cut at 254 drops the last 46.
    const QByteArray longPath = "/p" + QByteArray(298, 'x');
    windows.write("pelvor.ini", "[Chemins]\r\nPelvor=" + longPath + "\r\n");
    LoadInstallIni();
    EXPECT_EQ(field(key::InstallDir), QString::fromLatin1(longPath.left(254)));
}

TEST_F(InstallIni, LivesInTheWindowsFolder)
{
    EXPECT_EQ(pelvorIniPath(), windows.path() + "\\pelvor.ini");
    windows.write("pelvor.ini", "[Users]\r\nactuel=Caf\xE9\r\n");
    LoadInstallIni();
    EXPECT_EQ(field(key::CurrentUser), QString::fromUtf8("Café"));
    EXPECT_EQ(windows.read("pelvor.ini"), "[Users]\r\nactuel=Caf\xE9\r\n");
}

TEST_F(InstallIni, APipeInItsPlaceIsToldAndReadAsMissing)
{
    // Opening a pipe that has no writer can block for ever, hence the guard before the load.
    testsupport::HangGuard guard(60);
    testsupport::RecordingPrompter prompter;
    windows.makePipe("pelvor.ini");
    LoadInstallIni();
    for (const QString& key : settings().keys(Group::InstallInfo))
        EXPECT_EQ(field(key), "") << qPrintable(key);
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.contains(platform::messagePath(pelvorIniPath())) && text.contains(QString::fromUtf8("tube nommé")))
        << qPrintable(text);
}
