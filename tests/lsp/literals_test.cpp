#include <QLocale>
#include <gtest/gtest.h>

#include "lsp/lspwriter.h"

namespace {

// What a value typed under the regional settings becomes in the file the add-on runs.
TEST(LspLiterals, NumbersTakeAPointAndTextsCannotEndTheirString)
{
    const bool comma = QLocale().decimalPoint() == QLatin1String(",");
    struct Case {
        const char* typed;
        const char* point; // nullptr: not a number
        const char* comma;
    };
    const Case cases[] = {
        {"2.5", "2.5", nullptr},     {"2,5", nullptr, "2.5"},   {" 30 ", "30", "30"},   {"+4", "4", "4"},
        {"-.5", "-0.5", nullptr},    {"-,5", nullptr, "-0.5"},  {"7.", "7.0", nullptr}, {"1E+39", "1E+39", "1E+39"},
        {"2.0", "2.0", nullptr},     {"", nullptr, nullptr},    {"abc", nullptr, nullptr},
        {"1) (command \"_erase\"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* expected = comma ? c.comma : c.point;
        const std::optional<QString> literal = lsp::numberLiteral(QString::fromUtf8(c.typed));
        if (expected)
            EXPECT_EQ(literal, std::optional<QString>(QString::fromUtf8(expected))) << c.typed;
        else
            EXPECT_FALSE(literal) << c.typed;
    }

    EXPECT_EQ(lsp::stringLiteral(QStringLiteral("Plan \"A\"\\B")), QStringLiteral("\"Plan \\\"A\\\"\\\\B\""));
    EXPECT_EQ(lsp::stringLiteral(QStringLiteral("\") (command \"")), QStringLiteral("\"\\\") (command \\\"\""));
    EXPECT_EQ(lsp::listLine(QStringLiteral("lst"), {QStringLiteral("a;b"), QString(), QStringLiteral("\"")}),
              QStringLiteral("(setq lst (list \"a;b\" \"\" \"\\\"\" ))"));
}

} // namespace
