/*
 * Checks the doubling of backslashes at two levels: escapedPath returns the text, or nullopt when
 * it would be too long, and EscapeBackslashes stores that text in the settings and tells whether
 * it could. The expected texts are C++ literals, so four backslashes in the source are two in the
 * result.
 */
#include "store/escape.h"

#include "store/settingsstore.h"
#include "support/core/coresupport.h"

#include <gtest/gtest.h>

using namespace store;

TEST(EscapeBackslashes, DoublesEveryBackslash)
{
    struct Case {
        const char* path;
        const char* escaped;
    };
    // clang-format off
    const Case cases[] = {
        {"",                                  ""},
        {"Liste de fers.dwt",                 "Liste de fers.dwt"},
        {"C:\\Pelvor\\Modeles\\Liste.dwt",    "C:\\\\Pelvor\\\\Modeles\\\\Liste.dwt"},
        {"\\\\server\\share",                 "\\\\\\\\server\\\\share"},
        {"C:\\Pelvor\\",                      "C:\\\\Pelvor\\\\"},
        {"say \"hi\"\\x",                     "say \"hi\"\\\\x"},
        {"\\",                                "\\\\"},
    };
    // clang-format on
    testsupport::CleanStore clean;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(escapedPath(c.path), QString::fromLatin1(c.escaped));
        EXPECT_TRUE(EscapeBackslashes(c.path));
        EXPECT_EQ(settings().text(Group::EscapedPath, key::EscapedPath), c.escaped);
    }
}

TEST(EscapeBackslashes, RefusesResultsBeyondTheLimit)
{
    testsupport::CleanStore clean;
    // The one backslash becomes two, so MaxEscapedLength - 2 letters plus 2 is exactly the limit.
    const QString fits = QString(MaxEscapedLength - 2, u'a') + u'\\';
    ASSERT_EQ(escapedPath(fits)->size(), MaxEscapedLength);
    EXPECT_TRUE(EscapeBackslashes(fits));

    // The limit applies to the result: the first and last inputs are within it until their
    // backslashes are doubled.
    for (const QString& tooLong : {QString(MaxEscapedLength - 1, u'a') + u'\\', QString(MaxEscapedLength + 1, u'a'),
                                   QString(MaxEscapedLength / 2 + 1, u'\\')}) {
        EXPECT_EQ(escapedPath(tooLong), std::nullopt);
        // A refusal must also clear the earlier result, so that it is not taken for the new one.
        settings().set(Group::EscapedPath, key::EscapedPath, Value::fromText("stale"));
        EXPECT_FALSE(EscapeBackslashes(tooLong));
        EXPECT_EQ(settings().text(Group::EscapedPath, key::EscapedPath), "");
    }
}
