#include "platform/numbers.h"

#include "support/core/coresupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;
using testsupport::ScopedLocale;

namespace {

struct ParseCase {
    const char* text;
    // The limit is that of single precision: 3.4028235E38 is Ok and 3.4028236E38 is Overflow. A
    // number too small, such as 1E-50, is no error.
    NumberStatus status; // of testSingle
    double value;        // of toDouble when it gives one
};

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// Takes a pair of pointers so that tables of different lengths can share it. It sets no locale, so
// the caller must have one in place.
void checkParsing(const ParseCase* begin, const ParseCase* end)
{
    for (const ParseCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text);
        const QString text = QString::fromUtf8(c->text);
        EXPECT_EQ(testSingle(text), c->status);
        const std::optional<double> value = toDouble(text);
        if (std::isnan(c->value)) {
            EXPECT_EQ(value, std::nullopt);
        } else {
            // ASSERT guards the dereference below. It leaves only this function, so the caller
            // still goes on to its next table.
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, c->value);
        }
    }
}

// Forms that read the same in every locale.
// clang-format off
const ParseCase commonCases[] = {
    {"12",        NumberStatus::Ok, 12},
    {"-12",       NumberStatus::Ok, -12},
    {"+12",       NumberStatus::Ok, 12},
    {"  7 \t",    NumberStatus::Ok, 7},
    {"1E3",       NumberStatus::Ok, 1000},
    {"1e-3",      NumberStatus::Ok, 0.001},
    {"2E+2",      NumberStatus::Ok, 200},
    {"007",       NumberStatus::Ok, 7},
    {"3E38",      NumberStatus::Ok, 3e38},
    {"1E-50",     NumberStatus::Ok, 1e-50},
    {"1E39",      NumberStatus::Overflow, 1e39},
    {"-1E39",     NumberStatus::Overflow, -1e39},
    {"1E308",     NumberStatus::Overflow, 1e308},
    {"1E400",     NumberStatus::Overflow, NoValue},
    {"-1E400",    NumberStatus::Overflow, NoValue},
    {"1E-400",    NumberStatus::Ok, 0},
    {"",          NumberStatus::NotANumber, NoValue},
    {"   ",       NumberStatus::NotANumber, NoValue},
    {"abc",       NumberStatus::NotANumber, NoValue},
    {"12a",       NumberStatus::NotANumber, NoValue},
    {"1 2",       NumberStatus::NotANumber, NoValue},
    {"--1",       NumberStatus::NotANumber, NoValue},
    {"1E",        NumberStatus::NotANumber, NoValue},
    {"E3",        NumberStatus::NotANumber, NoValue},
    {"inf",       NumberStatus::NotANumber, NoValue},
    {"nan",       NumberStatus::NotANumber, NoValue},
    {"0x10",      NumberStatus::NotANumber, NoValue},
    {"１２",      NumberStatus::NotANumber, NoValue}, // full-width digits
};

// The comma is ambiguous when one to three digits, not all zero, stand before it and exactly three
// after. So 1,600 is refused, while 1234,567, 1,60 and 0,600 are decimals. The form is checked
// first, making 1,600E NotANumber, and the range does not matter, leaving 1,600E400 Ambiguous. Two
// commas, or a comma with a point, are never a number.
const ParseCase pointCases[] = {
    {"2.5",       NumberStatus::Ok, 2.5},
    {".5",        NumberStatus::Ok, 0.5},
    {"-.5",       NumberStatus::Ok, -0.5},
    {"5.",        NumberStatus::Ok, 5},
    {"1.5E-05",   NumberStatus::Ok, 1.5e-5},
    {"3.4028235E38", NumberStatus::Ok, 3.4028235e38},
    {"3.4028236E38", NumberStatus::Overflow, 3.4028236e38},
    {"2,5",       NumberStatus::Ok, 2.5},     // the other mark: a file from other settings
    {",5",        NumberStatus::Ok, 0.5},
    // The comma groups thousands here: a whole number grouped by it reads two ways.
    {"1,000",     NumberStatus::Ambiguous, NoValue},
    {"1,600",     NumberStatus::Ambiguous, NoValue},
    {"-12,345",   NumberStatus::Ambiguous, NoValue},
    {" +123,456 ", NumberStatus::Ambiguous, NoValue},
    {"01,600",    NumberStatus::Ambiguous, NoValue},
    {"1,600E3",   NumberStatus::Ambiguous, NoValue},  // 1.6E3 or 1600E3
    {"1,600e-3",  NumberStatus::Ambiguous, NoValue},
    {"1,600E400", NumberStatus::Ambiguous, NoValue},
    {"1,600E",    NumberStatus::NotANumber, NoValue},
    {"1,600,000", NumberStatus::NotANumber, NoValue},
    // Where it cannot group, the comma is a decimal mark.
    {"1,5",       NumberStatus::Ok, 1.5},
    {"0,125",     NumberStatus::Ok, 0.125},
    {"0,600",     NumberStatus::Ok, 0.6},     // a lone 0 is no group
    {"00,600",    NumberStatus::Ok, 0.6},
    {"-0,600",    NumberStatus::Ok, -0.6},
    {"1,60",      NumberStatus::Ok, 1.6},
    {"1,6000",    NumberStatus::Ok, 1.6},
    {"1234,567",  NumberStatus::Ok, 1234.567},
    {"1,5E3",     NumberStatus::Ok, 1500},
    {"1600",      NumberStatus::Ok, 1600},
    {"1.600",     NumberStatus::Ok, 1.6},     // the regional mark is never a group separator
    {"1,000.5",   NumberStatus::NotANumber, NoValue},
    {"1,2,3",     NumberStatus::NotANumber, NoValue},
    {".",         NumberStatus::NotANumber, NoValue},
    {"1.2.3",     NumberStatus::NotANumber, NoValue},
};

// No row here is Ambiguous, since neither mark groups digits in French: 1.600 and 1,600 are both
// 1.6. A plain space between digits is still refused, as in 1 000.
const ParseCase commaCases[] = {
    {"2,5",       NumberStatus::Ok, 2.5},
    {",5",        NumberStatus::Ok, 0.5},
    {"-,5",       NumberStatus::Ok, -0.5},
    {"1,5E-05",   NumberStatus::Ok, 1.5e-5},
    {"2.5",       NumberStatus::Ok, 2.5},     // the other mark: a file from other settings
    {".5",        NumberStatus::Ok, 0.5},
    {"1.5E-05",   NumberStatus::Ok, 1.5e-5},
    {"1.000,5",   NumberStatus::NotANumber, NoValue},
    {"1,2.3",     NumberStatus::NotANumber, NoValue},
    {",",         NumberStatus::NotANumber, NoValue},
    {"1 000",     NumberStatus::NotANumber, NoValue},
    // French settings group with a space: the point is a decimal mark wherever it stands.
    {"1,600",     NumberStatus::Ok, 1.6},
    {"1.600",     NumberStatus::Ok, 1.6},
    {"0.8",       NumberStatus::Ok, 0.8},
    {"-12.345",   NumberStatus::Ok, -12.345},
    {"1.600E3",   NumberStatus::Ok, 1600},
};

// German settings: a comma for decimals, a point for thousands.
const ParseCase groupingPointCases[] = {
    {"2,5",       NumberStatus::Ok, 2.5},
    {"1,600",     NumberStatus::Ok, 1.6},
    {"1.600",     NumberStatus::Ambiguous, NoValue},
    {"-12.345",   NumberStatus::Ambiguous, NoValue},
    {"1.600E3",   NumberStatus::Ambiguous, NoValue},
    {"1.5",       NumberStatus::Ok, 1.5},
    {"0.125",     NumberStatus::Ok, 0.125},
    {"0.600",     NumberStatus::Ok, 0.6},
    {"1.6000",    NumberStatus::Ok, 1.6},
    {".600",      NumberStatus::Ok, 0.6},
    {"1.600,5",   NumberStatus::NotANumber, NoValue},
};
// clang-format on

} // namespace

// The common table runs again in each of the three locales; that repetition is what shows its
// forms do not depend on the settings.
TEST(Numbers, ParseUnderAPointLocale)
{
    ScopedLocale locale("en_US");
    checkParsing(std::begin(commonCases), std::end(commonCases));
    checkParsing(std::begin(pointCases), std::end(pointCases));
}

TEST(Numbers, ParseUnderACommaLocale)
{
    // Stays in scope for both calls, so both tables are read under the same settings.
    ScopedLocale locale("fr_FR");
    checkParsing(std::begin(commonCases), std::end(commonCases));
    checkParsing(std::begin(commaCases), std::end(commaCases));
}

TEST(Numbers, ParseUnderALocaleThatGroupsWithAPoint)
{
    ScopedLocale locale("de_DE");
    checkParsing(std::begin(commonCases), std::end(commonCases));
    checkParsing(std::begin(groupingPointCases), std::end(groupingPointCases));
}

// What the refusal of a text that reads two ways proposes instead: each spelling reads one way.
TEST(Numbers, ATextThatReadsTwoWaysIsSpelledBothWays)
{
    struct Case {
        const char* locale;
        const char* text;
        const char* whole;   // nullptr: the text reads one way
        // Written with the locale's own mark and without needless zeros: 1.600 under de_DE gives
        // 1,6. One digit stays after the mark, so +1,000 gives +1.0.
        const char* decimal;
    };
    // clang-format off
    const Case cases[] = {
        {"en_US", "1,600",     "1600",     "1.6"},
        {"en_US", " -12,345 ", "-12345",   "-12.345"},
        {"en_US", "+1,000",    "+1000",    "+1.0"},
        {"en_US", "1,600E3",   "1600E3",   "1.6E3"},
        {"de_DE", "1.600",     "1600",     "1,6"},
        {"de_DE", "1.050e-2",  "1050e-2",  "1,05e-2"},
        {"en_US", "1,5",       nullptr,    nullptr},
        {"en_US", "abc",       nullptr,    nullptr},
        {"fr_FR", "1,600",     nullptr,    nullptr},
        {"fr_FR", "1.600",     nullptr,    nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The locale is part of the trace because the same text occurs under several; 1,600 is
        // ambiguous in en_US but not in fr_FR.
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        // Built anew for each case and released at the end of the turn, before the next case sets
        // its own.
        ScopedLocale locale(QString::fromLatin1(c.locale));
        const std::optional<GroupedReadings> readings = groupedReadings(QString::fromUtf8(c.text));
        // A null spelling means that no readings may be offered; continue then skips the checks
        // that would dereference them.
        if (!c.whole) {
            EXPECT_FALSE(readings.has_value());
            continue;
        }
        ASSERT_TRUE(readings.has_value());
        // Sign and exponent are kept and outer spaces dropped: " -12,345 " gives -12345 and
        // -12.345.
        EXPECT_EQ(readings->whole, QString::fromUtf8(c.whole));
        EXPECT_EQ(readings->decimal, QString::fromUtf8(c.decimal));
        // Each proposal is parsed again and must be Ok, otherwise the user would be sent from one
        // refused text to another.
        for (const QString& spelling : {readings->whole, readings->decimal})
            EXPECT_EQ(testSingle(spelling), NumberStatus::Ok) << spelling.toStdString();
    }
}

TEST(Numbers, TextInTheGeneralForm)
{
    // At most 15 significant digits are kept, so 0.1 + 0.2 gives 0.3 and 99999.99999999999, with
    // 16 digits, rounds up to 100000. The exponent form starts at 1e15 and below 0.0001, with at
    // least two exponent digits, as in 1E-05. Minus zero loses its sign, and infinity and NaN give
    // an empty text.
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    // clang-format off
    const Case cases[] = {
        {0,                     "0",                    "0"},
        {-0.0,                  "0",                    "0"},
        {2.5,                   "2.5",                  "2,5"},
        {-2.5,                  "-2.5",                 "-2,5"},
        {0.7,                   "0.7",                  "0,7"},
        {0.1 + 0.2,             "0.3",                  "0,3"},
        {1.0 / 3,               "0.333333333333333",    "0,333333333333333"},
        {2.0 / 3,               "0.666666666666667",    "0,666666666666667"},
        {860,                   "860",                  "860"},
        {1e14,                  "100000000000000",      "100000000000000"},
        {999999999999999,       "999999999999999",      "999999999999999"},
        {1e15,                  "1E+15",                "1E+15"},
        {123456789012345678.0,  "1.23456789012346E+17", "1,23456789012346E+17"},
        {1e39,                  "1E+39",                "1E+39"},
        {-1e39,                 "-1E+39",               "-1E+39"},
        {1e308,                 "1E+308",               "1E+308"},
        {0.0001,                "0.0001",               "0,0001"},
        {0.00012,               "0.00012",              "0,00012"},
        {0.00001,               "1E-05",                "1E-05"},
        {1.5e-5,                "1.5E-05",              "1,5E-05"},
        {9.99999999999999e-5,   "9.99999999999999E-05", "9,99999999999999E-05"},
        {99999.99999999999,     "100000",               "100000"},
        {std::numeric_limits<double>::infinity(), "",   ""},
        {std::numeric_limits<double>::quiet_NaN(), "",  ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        {
            // The block ends this locale before the French one is set, so the two never overlap.
            ScopedLocale locale("en_US");
            EXPECT_EQ(numberText(c.value), c.point);
        }
        {
            ScopedLocale locale("fr_FR");
            EXPECT_EQ(numberText(c.value), c.comma);
        }
    }
}

TEST(Numbers, TextReadsBackInBothLocales)
{
    for (const char* name : {"en_US", "fr_FR", "de_DE"}) {
        ScopedLocale locale(QString::fromLatin1(name));
        for (const double v : {0.7, 1.5e-5, 1e39, -3.25, 123456.789, 1.0 / 3}) {
            SCOPED_TRACE(v);
            const std::optional<double> back = toDouble(numberText(v));
            ASSERT_TRUE(back.has_value());
            // Fifteen digits can be off by up to 5e-15 of the value, so 1.0 / 3 does not come back
            // exactly. The margin is relative because the values run from 1.5e-5 to 1e39.
            EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14);
        }
    }
}
