#include <QLocale>
#include <gtest/gtest.h>

#include "lsp/lspwriter.h"
#include "store/escape.h"
#include "support/core/coresupport.h"

namespace {

// What a value typed under the regional settings becomes in the file the add-on runs.
TEST(LspLiterals, NumbersTakeAPointAndTextsCannotEndTheirString)
{
    // Either decimal mark under either regional settings (the tests run under both).
    struct Case {
        const char* typed;
        const char* literal; // nullptr: not a number the add-on can read
    };
    const Case cases[] = {
        {"2.5", "2.5"},   {"2,5", "2.5"},   {" 30 ", "30"},  {"+4", "4"},         {"-.5", "-0.5"},
        {"-,5", "-0.5"},  {"7.", "7.0"},    {"7,", "7.0"},   {"1E+39", "1E+39"},  {"1,5E-05", "1.5E-05"},
        {"2.0", "2.0"},   {"", nullptr},    {"abc", nullptr}, {"1,2.3", nullptr}, {"1.000,5", nullptr},
        {"1E+400", nullptr}, {"1) (command \"_erase\"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> literal = lsp::numberLiteral(QString::fromUtf8(c.typed));
        if (c.literal)
            EXPECT_EQ(literal, std::optional<QString>(QString::fromUtf8(c.literal))) << c.typed;
        else
            EXPECT_FALSE(literal) << c.typed;
    }

    EXPECT_EQ(lsp::stringLiteral(QStringLiteral("Plan \"A\"\\B")), QStringLiteral("\"Plan \\\"A\\\"\\\\B\""));
    EXPECT_EQ(lsp::stringLiteral(QStringLiteral("\") (command \"")), QStringLiteral("\"\\\") (command \\\"\""));
    EXPECT_EQ(lsp::listLine(QStringLiteral("lst"), {QStringLiteral("a;b"), QString(), QStringLiteral("\"")}),
              QStringLiteral("(setq lst (list \"a;b\" \"\" \"\\\"\" ))"));
}

} // namespace

namespace {

// A path goes in with every backslash doubled and every double quote escaped, so that no path
// can end its string early; a path whose escaped form would pass the longest text the program
// hands over is refused, and the refusal leaves nothing behind for the next path.
TEST(LspLiterals, PathsKeepBackslashesAndQuotesAndTooLongOnesAreRefused)
{
    testsupport::CleanStore clean;
    const auto literal = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    EXPECT_EQ(lsp::pathLiteral(QStringLiteral("C:\\Mes \"outils\"\\calc.exe")),
              literal("\"C:\\\\Mes \\\"outils\\\"\\\\calc.exe\""));
    EXPECT_EQ(lsp::pathLiteral(QStringLiteral("\") (command \"_erase\" \"")),
              literal("\"\\\") (command \\\"_erase\\\" \\\"\""));
    EXPECT_EQ(lsp::pathLiteral(QStringLiteral("\\\\serveur\\\"")), literal("\"\\\\\\\\serveur\\\\\\\"\""));

    const QString fits = QString(store::MaxEscapedLength - 2, u'a') + u'\\';
    EXPECT_EQ(lsp::pathLiteral(fits), u'"' + QString(store::MaxEscapedLength - 2, u'a') + QStringLiteral("\\\\\""));
    for (const QString& tooLong : {fits + u'\\', fits + u'a', QString(store::MaxEscapedLength / 2 + 1, u'\\')})
        EXPECT_EQ(lsp::pathLiteral(tooLong), std::nullopt) << tooLong.size();
    EXPECT_EQ(lsp::pathLiteral(QStringLiteral("a\\b")), literal("\"a\\\\b\""));
}

} // namespace
