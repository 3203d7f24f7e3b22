// Every page's text fields left as the user leaves them: typed into, then the Tab key. Each
// field runs its family's check with its own default; a text that is no number is told,
// kept, and the field takes the focus back.

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "pages/template/savestep.h"
#include "pages/template/settingspage.h"
#include "support/core/coresupport.h"
#include "support/ui/appsession.h"

namespace {

struct LeaveCase {
    const char* field;
    const char* typed;
    const char* kept; // the field's text after leaving it
    bool told = false; // the not-a-number message, the text kept, the focus back in the field
};

struct LeavingPage {
    const char* name;
    const char* word;
    const char* locale = nullptr;     // pinned, or as the test program runs
    bool regionalPoint = false;       // a "." in what a field keeps is the regional decimal point
    const char* varIni = nullptr;
    std::vector<const char*> clicks = {}; // pictures clicked first, showing fields they hide
    std::vector<LeaveCase> cases = {};
};

void PrintTo(const LeavingPage& page, std::ostream* os)
{
    *os << page.name;
}

std::vector<LeaveCase> joined(std::vector<LeaveCase> first, const std::vector<LeaveCase>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// clang-format off
// The prefabricated and Fi-Ripa pages share their insertion, arrow and join fields.
const std::vector<LeaveCase> kSisterCases = {
    {"Text1", "", "0"}, {"Text2", "", "1.2"}, {"Text3", "", "6"}, {"Text4", "", "3.5"}, {"Text5", "", "2"},
    {"Text6", "", "2"}, {"Text7", "", "7"}, {"Text8", "", "1"},
    {"Text2", ".5", "0.5"}, {"Text5", ".5", ".5"}, {"Text7", ".5", ".5"}, {"Text8", ".25", "0.25"},
    {"Text4", "-2.50", "2.5"}, {"Text3", "2.50", "2.50"}, {"Text1", "-0", "-0"}, {"Text5", "-12", "12"},
    {"Text7", "300", "300"}, {"Text6", "   ", "   ", true}, {"Text4", "abc", "abc", true},
};

const LeavingPage kLeavingPages[] = {
    {.name = "general", .word = "VGene", .locale = "en_US", .cases = {
        {"Val0", "", "860"}, {"Val1", "", "1600"}, {"Val3", "", "5"}, {"Val5", "", "0"}, {"Val14", "", "15"},
        {"Val7", "", "1.5"}, {"Val6", "", "0.7"}, {"Val4", "", "CADRE"}, {"Val16", "", "Adresse du bureau"},
        {"Val20", "", "No de fax"}, {"Val16", " ", " "},
        {"Val3", "-12", "12"}, {"Val5", "-12", "-12"}, {"Val0", ".5", "0.5"}, {"Val8", "2.50", "2.50"},
        {"Val8", "-2.50", "2.5"}, {"Val1", "1E+39", "1E+39"},
        {"Val2", "300", "255"}, {"Val2", "256", "256"}, {"Val2", "-300", "255"}, {"Val2", "-7", "7"},
        {"Val2", ".5", ".5"}, {"Val2", "1E+39", "255"},
        {"Text7", "255", "255"}, {"Text7", "256", "3"}, {"Text7", "-300", "3"}, {"Text5", "", "1"},
        {"Text29", "256", "256"}, {"Text29", "257", "255"}, {"Text29", "-300", "255"}, {"Text29", ".5", ".5"},
        {"Text30", "", "2"}, {"Text36", "", "6"}, {"Text39", "", "7"}, {"Text35", "", "3"},
        {"Text37", ".5", "0.5"}, {"Text37", "", "3"}, {"Text38", "", "1"},
        {"Text1", "", "ARIAL"}, {"Text26", "", "ARIAL"}, {"Text2", "", "ARIAL"}, {"Text32", "", "ARIAL"},
        {"Text1", "  ", "  "},
        // Outside the window, reached by the Tab key.
        {"Text4", "", "3.5"}, {"Text19", "", "4"}, {"Text3", "", "Liste de fers.dwt"}, {"Text27", "abc", "abc"},
        // No check at all.
        {"Text14", "", ""}, {"Text11", "abc", "abc"},
        {"Val13", "abc", "abc", true}, {"Val2", "abc", "abc", true}, {"Text9", "abc", "abc", true},
        {"Text37", "abc", "abc", true}, {"Text16", "abc", "abc", true}, {"Val5", "abc", "abc", true},
    }},
    {.name = "treillis", .word = "VTreil", .regionalPoint = true, .cases = {
        {"Text1", "", "30"}, {"Text2", "-40", "40"}, {"Text1", "250", "250"}, {"Text3", ".5", "0.5"},
        {"Text3", "abc", "abc", true},
    }},
    {.name = "metal", .word = "VMetal", .varIni = "[Var_metal]\nxm_typ_layer=0\n", .cases = {
        {"Text10", "", "Axes"}, {"Text10", "  ", "  "}, {"Text1", "", "Metal_coupe"}, {"Text8", "-7", "7"},
        {"Text5", "300", "300"}, {"Text7", "", "3"}, {"Text5", ".5", ".5"}, {"Text6", "abc", "abc", true},
    }},
    {.name = "prefa", .word = "VPrefa", .locale = "en_US", .clicks = {"Image3(0)"}, .cases = joined(kSisterCases, {
        {"Text9", "", "1"}, {"Text9", ".5", "0.5"}, {"Text9", "-3", "3"},
    })},
    {.name = "ripa", .word = "VRipa", .locale = "en_US", .clicks = {"Image3(0)"}, .cases = kSisterCases},
    {.name = "tosk", .word = "VTosk", .locale = "en_US", .cases = {
        // empty fields take their own default
        {"Text1", "", "1.5"}, {"Text2", "", "3"}, {"Text3", "", "Cache"}, {"Text4", "", "7"}, {"Text5", "", "1"},
        {"Text6", "", "0"}, {"Text7", "", "4"}, {"Text8", "", "6"}, {"Text9", "", "6"}, {"Text10", "", "3"},
        {"Text11", "", "6"}, {"Text12", "", "6"},
        // decimal fields: leading point, sign, no bound short of what a double holds
        {"Text1", ".5", "0.5"}, {"Text7", "-4", "4"}, {"Text9", "1e39", "1e39"}, {"Text6", "-1e39", "1E+39"},
        {"Text8", "1e400", "1e400", true}, {"Text11", "-1e400", "-1e400", true}, {"Text9", "007", "007"},
        {"Text7", "abc", "abc", true}, {"Text1", "-12abc", "-12abc", true}, {"Text6", "   ", "   ", true},
        // colour fields: no leading-point step, capped above 256
        {"Text2", "256", "256"}, {"Text4", "257", "255"}, {"Text5", "256.5", "255"}, {"Text10", "-300", "255"},
        {"Text12", "2.5", "2.5"}, {"Text2", "1e39", "255"}, {"Text4", "1e400", "255"}, {"Text5", "-2", "2"},
        {"Text10", ".5", ".5"}, {"Text12", "abc", "abc", true}, {"Text2", "-999x", "-999x", true},
        // the linetype takes any text
        {"Text3", "   ", "   "}, {"Text3", "cache", "cache"},
    }},
};
// clang-format on

class EveryPageField : public uitest::AppSession, public ::testing::WithParamInterface<LeavingPage> {
protected:
    std::optional<testsupport::ScopedLocale> m_locale;
};

TEST_P(EveryPageField, RunsItsCheckWhenLeft)
{
    const LeavingPage& c = GetParam();
    if (c.locale)
        m_locale.emplace(QLatin1String(c.locale));
    auto* page = openPage<page::SettingsPage>(c.word, c.varIni ? QString::fromUtf8(c.varIni) : QString());
    ASSERT_TRUE(page);
    for (const char* picture : c.clicks) {
        page::takeUserTo(page->control(QLatin1String(picture)));
        QTest::mouseClick(page->control(QLatin1String(picture)), Qt::LeftButton);
    }
    const QString point = QLocale().decimalPoint();
    for (const LeaveCase& leave : c.cases) {
        const QString what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(leave.field), QString::fromUtf8(leave.typed));
        const auto messages = prompter.messages().size();
        auto* field = page->get<QLineEdit>(QLatin1String(leave.field));
        page::takeUserTo(field); // its tab selected
        uitest::typeAndLeave(page, field, QString::fromUtf8(leave.typed));
        QString kept = QString::fromUtf8(leave.kept);
        if (c.regionalPoint)
            kept.replace(QLatin1Char('.'), point);
        EXPECT_EQ(field->text(), kept) << qPrintable(what);
        ASSERT_EQ(prompter.messages().size(), messages + (leave.told ? 1 : 0)) << qPrintable(what);
        if (leave.told) {
            EXPECT_EQ(prompter.messages().last().text, install.legend(QStringLiteral("FRA"), 790)) << qPrintable(what);
            EXPECT_EQ(prompter.messages().last().title, install.legend(QStringLiteral("FRA"), 791)) << qPrintable(what);
            EXPECT_EQ(uitest::focusName(), QLatin1String(leave.field)) << qPrintable(what) << ": the focus goes back";
            field->setText(QStringLiteral("1"));
            uitest::tab(page);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryPageField, ::testing::ValuesIn(kLeavingPages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
