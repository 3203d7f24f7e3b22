#include <gtest/gtest.h>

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
    spec.settings.push_back(page::field("Text99", "x_lg_fl", page::ValueForm::Bare, page::Check::Number,
                                        store::Value::fromInteger(4), ""));
    spec.settings.push_back(page::text("Text1", "x_pas_de_cle", page::ValueForm::Quoted, ""));
    spec.settings.push_back(page::field("Text12", "x_lg_fl", page::ValueForm::Bare, page::Check::Number,
                                        store::Value::fromInteger(5), ""));
    spec.settings.push_back(page::checkBox("alpha", "Option5", page::Show::NonZero, "", ""));
    spec.unsaved.clear();
    const QString problems = page::tableProblems(spec, reinforcement::armatureDesign()).join(QLatin1Char('\n'));
    for (const char* expected : {"field Text99 is not in the design", "key x_pas_de_cle is not in",
                                 "field default of x_lg_fl differs", "check box Option5 is of another kind",
                                 "key Path_barre of the group is never saved"})
        EXPECT_TRUE(problems.contains(QLatin1String(expected))) << expected << "\n" << qPrintable(problems);
}

// The window groups options by container: a choice spread over two groups, or sharing one
// with another choice, would let one choice clear the other.
TEST(PageTables, OptionsOfAChoiceOutsideTheirOwnGroupAreFound)
{
    page::PageSpec spec = mesh::treillisSpec();
    spec.settings.push_back(page::choice("ch_artec", page::ValueForm::Member, page::Show::Exact,
                                         {{"Option11", "8", ""}, {"Option3", "9", ""}}));
    spec.settings.push_back(page::choice("layere", page::ValueForm::Member, page::Show::Exact, {{"Option4", "1", ""}}));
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
