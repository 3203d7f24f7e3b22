#include <QLocale>
#include <gtest/gtest.h>

#include "lsp/lspwriter.h"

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
