// Every page opened under the French and the English catalogue: every tab shown, its
// captions whole, each page's own captions from the catalogue and design texts kept.

#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "app/pagetable.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "pages/template/settingspage.h"
#include "support/ui/appsession.h"

namespace {

struct Legend {
    const char* control;
    int legend;
};

struct DesignText {
    const char* control;
    const char* text;
};

struct LanguagePage {
    const char* name; // also the screenshots' prefix
    const char* word;
    int tabs;                           // 0: the page has no tab control
    int titleLegend = 0;                // the window title from the catalogue, or
    const char* designTitle = nullptr;  // the design title kept in every language
    std::vector<int> tabLegends = {};   // each tab's caption from the catalogue
    std::vector<Legend> captions = {};  // controls captioned from the catalogue
    std::vector<DesignText> designTexts = {}; // controls no step captions: their French design text in every language
    std::vector<const char*> neverSeen = {};  // controls visible on no tab
    std::vector<const char*> belowWindow = {}; // controls placed outside the window
};

void PrintTo(const LanguagePage& page, std::ostream* os)
{
    *os << page.name;
}

// clang-format off
const LanguagePage kLanguagePages[] = {
    {.name = "armature", .word = "VArm", .tabs = 9,
     .designTexts = {{"Check8", "Inverser l'ordre d'impression de la liste de fers"}, {"Option3", "15mm"},
                     {"Label13(0)", "(I,II,III,IV)"}},
     .belowWindow = {"Frame12"}},
    {.name = "prefa", .word = "VPrefa", .tabs = 4, .designTitle = "Armature préfabriquée",
     .tabLegends = {715, 387, 808, 809}, .captions = {{"CmdCancel", 300}}},
    {.name = "ripa", .word = "VRipa", .tabs = 4, .titleLegend = 714,
     .tabLegends = {715, 387, 808, 809}, .captions = {{"CmdCancel", 300}}},
    {.name = "general", .word = "VGene", .tabs = 6},
    {.name = "metal", .word = "VMetal", .tabs = 0, .designTitle = "Métal", .captions = {{"Check1", 1418}}},
    {.name = "treillis", .word = "VTreil", .tabs = 4,
     .neverSeen = {"Option1", "Option2", "Option5", "Option6", "Option7", "Option8", "Option9", "Option10"}},
    {.name = "tosk", .word = "VTosk", .tabs = 4, .titleLegend = 804,
     .tabLegends = {1283, 1284, 387, 448}, .captions = {{"Frame4", 829}, {"Label6", 1285}}},
};
// clang-format on

class EveryPage : public uitest::AppSession, public ::testing::WithParamInterface<LanguagePage> {};

TEST_P(EveryPage, ShowsEveryTabWithCaptionsThatFitInFrenchAndEnglish)
{
    const LanguagePage& c = GetParam();
    for (const char* lang : {"FRA", "ENG"}) {
        const QString language = QLatin1String(lang);
        const auto legend = [&](int n) { return install.legend(language, n); };
        install.useLanguage(language);
        store::settings().clear();
        auto* page = openPage<page::SettingsPage>(c.word);
        ASSERT_TRUE(page);
        if (c.titleLegend) {
            EXPECT_EQ(page->windowTitle(), legend(c.titleLegend)) << lang;
        }
        if (c.designTitle) {
            EXPECT_EQ(page->windowTitle(), QString::fromUtf8(c.designTitle)) << lang << ": the page keeps its design title";
        }
        if (c.tabs == 0) {
            EXPECT_EQ(uitest::cutCaptions(page), QStringList()) << lang;
            uitest::screenshot(page, QStringLiteral("%1_%2").arg(QLatin1String(c.name), language));
        }
        for (int tab = 0; tab < c.tabs; ++tab) {
            page->tabControl()->setTab(tab);
            if (!c.tabLegends.empty()) {
                EXPECT_EQ(page->tabControl()->tabCaption(tab), legend(c.tabLegends.at(tab))) << lang << " tab " << tab;
            }
            EXPECT_EQ(uitest::cutCaptions(page), QStringList()) << lang << " tab " << tab;
            uitest::screenshot(page, QStringLiteral("%1_%2_tab%3").arg(QLatin1String(c.name), language).arg(tab));
        }
        for (const Legend& caption : c.captions)
            EXPECT_EQ(forms::Form::caption(page->control(QLatin1String(caption.control))), legend(caption.legend))
                << lang << " " << caption.control;
        for (const DesignText& kept : c.designTexts)
            EXPECT_EQ(forms::Form::caption(page->control(QLatin1String(kept.control))), QString::fromUtf8(kept.text))
                << lang << " " << kept.control;
        for (const char* name : c.neverSeen)
            EXPECT_FALSE(uitest::visibleControls(page).contains(QLatin1String(name))) << name << " is never seen";
        for (const char* name : c.belowWindow) {
            QWidget* control = page->control(QLatin1String(name));
            ASSERT_TRUE(control) << name;
            EXPECT_FALSE(page->rect().intersects(QRect(control->mapTo(page, QPoint(0, 0)), control->size())))
                << name << " is never seen";
        }
        shell::unloadAll();
        uitest::settle();
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << "every legend the page asks for is in both catalogues";
}

// Every page that a word opens has its row above: a page added to the program is checked.
TEST(LanguagePages, CoverEveryPageOpenedByAWord)
{
    for (const app::PageEntry& entry : app::pages()) {
        if (!entry.word)
            continue;
        const bool listed = std::any_of(std::begin(kLanguagePages), std::end(kLanguagePages),
                                        [&](const LanguagePage& page) { return qstrcmp(page.word, entry.word) == 0; });
        EXPECT_TRUE(listed) << entry.word;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryPage, ::testing::ValuesIn(kLanguagePages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
