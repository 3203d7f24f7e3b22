#include <gtest/gtest.h>

#include <QTest>

#include "app/pagetable.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "pages/mesh/treillis.h"
#include "pages/mesh/treillis_design.h"
#include "pages/reinforcement/armature.h"
#include "pages/reinforcement/armature_design.h"
#include "pages/template/consistency.h"
#include "samplepage.h"

namespace {

TEST(PageTables, AgreeWithTheirDesignAndTheirStoreGroup)
{
    for (const app::PageEntry& page : app::pages()) {
        const QStringList problems = page::tableProblems(page.spec(), page.design());
        EXPECT_TRUE(problems.isEmpty()) << page.name << ":\n" << qPrintable(problems.join(QLatin1Char('\n')));
    }
}

TEST(PageTables, AMisspeltControlOrKeyIsFound)
{
    page::PageSpec spec = reinforcement::armatureSpec();
    spec.settings.push_back(page::field("NoSuchText", "x_lg_fl", page::Written::Bare, page::Check::Number, ""));
    spec.settings.push_back(page::text("Text1", "x_pas_de_cle", page::Written::Quoted, ""));
    spec.settings.push_back(page::field("Text12", "x_lg_fl", page::Written::Bare, page::Check::Number, "")
                                .withOwnDefault(store::Value::fromInteger(4)));
    spec.settings.push_back(page::field("Text10", "x_la_fl", page::Written::Bare, page::Check::Number, "")
                                .withOwnDefault(store::Value::fromInteger(5)));
    spec.settings.push_back(page::checkBox("alpha", "Option5", page::BoxShows::NonZero, "", ""));
    spec.unsaved.clear();
    const QString problems = page::tableProblems(spec, reinforcement::armatureDesign()).join(QLatin1Char('\n'));
    for (const char* expected : {"field NoSuchText is not in the design", "key x_pas_de_cle is not in",
                                 "the own default of x_lg_fl is the key's default", "check box Option5 is of another kind",
                                 "key Path_barre of the group is never saved"})
        EXPECT_TRUE(problems.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(problems);
    // An own default that differs from its key's is what it is for.
    EXPECT_FALSE(problems.contains(QLatin1String("x_la_fl"))) << qPrintable(problems);
}

// The last step of adding a control is its place in the design's focus order: a control Tab
// could stop on that the list leaves out, or a name of the list the design lacks, is found;
// a control Tab never stops on needs no place.
TEST(PageTables, AControlLeftOutOfTheFocusOrderOrANameTheDesignLacksIsFound)
{
    page::PageSpec spec{.window = shell::Window::General, .objectName = "Essai", .title = "Essai", .returnButton = nullptr,
                        .aboutButton = nullptr, .cancelButton = nullptr, .okButton = nullptr, .tabControl = nullptr};
    // clang-format off
    forms::Design design{
        forms::Control(forms::Kind::TextBox, "Text1", "", "", 120, 120, 615, 285),
        forms::Control(forms::Kind::Combo, "Combo1", "", "", 120, 480, 1215, 315),
        forms::Control(forms::Kind::Label, "Label1", "", "Texte", 840, 120, 615, 195),
        forms::Control(forms::Kind::Button, "cmdOK", "", "OK", 120, 960, 975, 375),
    };
    // clang-format on
    forms::setFocusOrder(design, QStringList{"Text1", "Label1", "Text9", "cmdOK"});
    EXPECT_EQ(page::tableProblems(spec, design),
              (QStringList{"Text9 of the focus order is not in the design", "Combo1 is missing from the focus order"}));
}

// The last step of adding a field is its name in both languages of the program's messages:
// the label beside it where a legend captions it, or another label of its caption is, or its
// caption reads the same in every language; else the name its row gives. A field named in
// French alone (its label a French design caption), or in neither, is found.
TEST(PageTables, AFieldWithNoNameInOneOfTheLanguagesIsFound)
{
    page::PageSpec spec{.window = shell::Window::General, .objectName = "Essai", .title = "Essai", .clientWidth = 4500,
                        .clientHeight = 2400, .returnButton = nullptr, .aboutButton = nullptr, .cancelButton = nullptr,
                        .okButton = nullptr, .tabControl = nullptr, .tabCaptions = {{{"Label3", 294}}}};
    const auto field = [](const char* control) { return page::unsavedField(control, page::Check::Number, store::Value::fromInteger(1)); };
    spec.settings = {field("Text1"), field("Text2"), field("Text3"), field("Text4"), field("Text5"),
                     field("Text6").seenAs("largeur", "width")};
    using forms::Control;
    using forms::Kind;
    // clang-format off
    forms::Design design{
        Control(Kind::Label, "Label1", "", "GC1", 120, 120, 600, 195),
        Control(Kind::TextBox, "Text1", "", "", 840, 120, 615, 285),
        Control(Kind::Label, "Label2", "", "GC2", 120, 480, 600, 195).sameInEveryLanguage(),
        Control(Kind::TextBox, "Text2", "", "", 840, 480, 615, 285),
        Control(Kind::Label, "Label3", "", "Hauteur", 120, 840, 600, 195),
        Control(Kind::TextBox, "Text3", "", "", 840, 840, 615, 285),
        Control(Kind::Label, "Label4", "", "Hauteur", 120, 1200, 600, 195),
        Control(Kind::TextBox, "Text4", "", "", 840, 1200, 615, 285),
        Control(Kind::TextBox, "Text5", "", "", 840, 1560, 615, 285),
        Control(Kind::TextBox, "Text6", "", "", 840, 1920, 615, 285),
    };
    // clang-format on
    forms::setFocusOrder(design, QStringList{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"});
    EXPECT_EQ(page::tableProblems(spec, design),
              (QStringList{"field Text5 has no name in French", "field Text1 has no name in English",
                           "field Text5 has no name in English"}));
}

// The window groups options by container: a choice spread over two groups, or sharing one
// with another choice, would let one choice clear the other.
TEST(PageTables, OptionsOfAChoiceOutsideTheirOwnGroupAreFound)
{
    page::PageSpec spec = mesh::treillisSpec();
    spec.settings.push_back(page::choice("ch_artec", page::CodeWritten::Bare, page::Match::Exact,
                                         {{"Option11", "8", ""}, {"Option3", "9", ""}}));
    spec.settings.push_back(page::choice("layere", page::CodeWritten::Bare, page::Match::Exact, {{"Option4", "1", ""}}));
    const QString problems = page::tableProblems(spec, mesh::treillisDesign()).join(QLatin1Char('\n'));
    for (const char* expected : {"the options of the choice of Option11 lie in several containers",
                                 "the options of the choices of Option3 and Option11 share one group",
                                 "the options of the choices of Option3 and Option4 share one group"})
        EXPECT_TRUE(problems.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(problems);
}

} // namespace

namespace {

TEST(PageDesigns, NoControlOfATabStandsOverTheRowOfTabs)
{
    for (const app::PageEntry& page : app::pages()) {
        forms::Form form(QString::fromLatin1(page.name), 15000, 15000, page.design());
        for (const auto* tabs : form.findChildren<forms::TabControl*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                // A frame's title is drawn from the frame's top.
                for (const QWidget* control : tabs->page(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    EXPECT_GE(control->y(), tabs->headerHeight())
                        << page.name << ", tab " << i << ": " << qPrintable(control->objectName());
            }
        }
    }
}

} // namespace


namespace {

// Both looks of a pair are visible while the stored code matches none of the choice's
// members, as the design builds them: every member then counts as chosen, and each shows
// its selected look on top.
TEST(PageDesigns, APairShowingBothLooksShowsTheSelectedOneOnTop)
{
    for (const app::PageEntry& page : app::pages()) {
        const forms::Design design = page.design();
        forms::Form form(QString::fromLatin1(page.name), 15000, 15000, design);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << page.name;
        for (const forms::Control& control : design) {
            if (control.kind != forms::Kind::Image || !control.name.endsWith(QLatin1String("(0)")))
                continue;
            const QString pair = control.name.chopped(3);
            QWidget* selected = form.control(control.name);
            QWidget* unselected = form.control(pair + QLatin1String("(1)"));
            if (!unselected || unselected->geometry() != selected->geometry())
                continue; // two pictures of their own, not one choice's two looks
            ASSERT_FALSE(selected->isHidden() || unselected->isHidden()) << page.name << ": " << qPrintable(pair);
            EXPECT_EQ(selected->parentWidget()->childAt(selected->geometry().center()), selected)
                << page.name << ": " << qPrintable(pair);
        }
    }
}

} // namespace
