#include <algorithm>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "app/pagetable.h"
#include "app/startup.h"
#include "forms/controls.h"
#include "shell/windows.h"
#include "store/loaders.h"
#include "store/settingsstore.h"
#include "support/ui/appsession.h"

namespace app {
void PrintTo(const PageEntry& entry, std::ostream* out)
{
    *out << entry.name;
}
} // namespace app

namespace {

// The stored values a page opens with: none, or every choice and check box on its first or
// on its last member, so that what one row's value shows or hides meets the other rows'
// values in both orders.
enum class Stored { Nothing, FirstMembers, LastMembers };

struct Case {
    app::PageEntry page;
    Stored stored;
};

void PrintTo(const Case& c, std::ostream* out)
{
    static const char* const names[] = {"Nothing", "FirstMembers", "LastMembers"};
    *out << c.page.word << '_' << names[int(c.stored)];
}

// A page opens on what its front tabs show; the controls of the other tab pages are built
// after the first paint, or as soon as something needs them. Built either way, the window is
// the same.
class TabPages : public uitest::AppSession, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        uitest::AppSession::SetUp();
        if (GetParam().stored == Stored::Nothing)
            return;
        const page::PageSpec& spec = GetParam().page.spec();
        QString text = QLatin1Char('[') + store::sectionName(spec.group) + QLatin1String("]\r\n");
        for (const page::Setting& setting : spec.settings) {
            // The language is left alone: the demo has no other catalogue.
            if (!setting.key || setting.members.empty() || QLatin1String(setting.key) == store::LanguageKey)
                continue;
            const page::Member& member = GetParam().stored == Stored::FirstMembers ? setting.members.front()
                                                                                   : setting.members.back();
            if (member.code)
                text += QLatin1String(setting.key) + QLatin1Char('=') + QLatin1String(member.code) + QLatin1String("\r\n");
        }
        install.writeText(install.varIni(), text);
    }

    void TearDown() override
    {
        forms::Form::setBuildsLazily(true);
        uitest::AppSession::TearDown();
    }

    // Opens the page as start-up does, without letting a single event through.
    forms::Form* openUnsettled()
    {
        app::Main({QLatin1String(GetParam().page.word)});
        return shell::loadedWindow(GetParam().page.window);
    }

    void close()
    {
        shell::unloadAll();
        uitest::settle();
    }
};

// Whether the design places a control on a tab that is not in front when the window opens.
bool hasTabNotInFront(const forms::Design& design)
{
    QHash<QString, int> front;
    for (const forms::Control& row : design)
        if (row.kind == forms::Kind::Tabs)
            front.insert(row.name, row.selectedTabValue);
    for (const forms::Control& row : design) {
        const qsizetype colon = row.parent.indexOf(QLatin1Char(':'));
        if (colon > 0 && row.parent.mid(colon + 1).toInt() != front.value(row.parent.left(colon)))
            return true;
    }
    return false;
}

QString describe(const QWidget* widget)
{
    QString text;
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text() + (button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    else if (auto* tabs = qobject_cast<const forms::TabControl*>(widget))
        text = QString::number(tabs->tab()) + QLatin1Char(' ') + tabs->caption();
    else
        text = forms::Form::caption(widget);
    const QRect g = widget->geometry();
    return QStringLiteral("%1 %2 %3,%4 %5x%6 %7%8 %9 [%10]")
        .arg(widget->objectName(), QLatin1String(widget->metaObject()->className()))
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
        .arg(QLatin1String(widget->isHidden() ? "h" : "v"), QLatin1String(widget->isEnabled() ? "e" : "d"))
        .arg(widget->font().toString(), text);
}

// Everything of the window a user or the save can tell apart: every widget in stacking order
// with its place, state and text, the Tab order, the option groups, the focus.
QStringList structure(forms::Form* form)
{
    QStringList lines;
    const std::function<void(const QWidget*, int)> walk = [&](const QWidget* parent, int depth) {
        for (const QObject* child : parent->children())
            if (auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isWindow()) {
                lines << QString(depth, QLatin1Char(' ')) + describe(widget);
                walk(widget, depth + 1);
            }
    };
    walk(form, 0);
    QStringList chain;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    // Tab goes round a ring: where the window itself sits in it, which depends on the page
    // built first, is no stop. The ring is read from its first name in alphabetical order.
    if (!chain.isEmpty())
        std::rotate(chain.begin(), std::min_element(chain.begin(), chain.end()), chain.end());
    lines << QStringLiteral("tab order: ") + chain.join(QLatin1Char(' '));
    QStringList groups;
    for (const QButtonGroup* group : form->findChildren<QButtonGroup*>()) {
        QStringList names;
        for (const QAbstractButton* button : group->buttons())
            names << button->objectName();
        groups << group->parent()->objectName() + QLatin1String(": ") + names.join(QLatin1Char(' '));
    }
    groups.sort();
    lines << groups;
    lines << QStringLiteral("focus: ") + (form->focusWidget() ? form->focusWidget()->objectName() : QString());
    return lines;
}

// The window as drawn on each tab of each tab control.
QList<QImage> pictures(forms::Form* form)
{
    QList<QImage> shots{form->grab().toImage()};
    for (auto* tabs : form->findChildren<forms::TabControl*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTab(i);
            shots << form->grab().toImage();
            uitest::screenshot(form, QStringLiteral("%1_%2_tab%3").arg(form->objectName(), tabs->objectName()).arg(i));
        }
    }
    return shots;
}

TEST_P(TabPages, OpenOnTheFrontTabsAndAreWholeAfterTheFirstPaintAsIfBuiltAtOnce)
{
    forms::Form* lazy = openUnsettled();
    ASSERT_TRUE(lazy);
    if (GetParam().stored == Stored::Nothing) {
        EXPECT_EQ(lazy->isComplete(), !hasTabNotInFront(GetParam().page.design()));
    }
    uitest::settle();
    ASSERT_TRUE(lazy->isComplete()) << "built after the first paint";
    const QStringList lazyStructure = structure(lazy);
    const QList<QImage> lazyPictures = pictures(lazy);
    close();

    forms::Form::setBuildsLazily(false);
    forms::Form* eager = openUnsettled();
    ASSERT_TRUE(eager);
    EXPECT_TRUE(eager->isComplete());
    uitest::settle();
    EXPECT_EQ(structure(eager), lazyStructure);
    const QList<QImage> eagerPictures = pictures(eager);
    ASSERT_EQ(eagerPictures.size(), lazyPictures.size());
    for (int i = 0; i < eagerPictures.size(); ++i)
        EXPECT_TRUE(eagerPictures[i] == lazyPictures[i]) << "picture " << i;
}

// A field of a tab page not built yet, given the focus by the program: it is a real field and
// its tab comes to the front.
TEST_P(TabPages, AFieldOfAPageNotBuiltYetTakesTheFocusAndBringsItsTab)
{
    forms::Form* form = openUnsettled();
    ASSERT_TRUE(form);
    QString name;
    for (const page::Setting& setting : GetParam().page.spec().settings)
        if (setting.isField() && !form->isBuilt(QLatin1String(setting.control))) {
            name = QLatin1String(setting.control);
            break;
        }
    if (name.isEmpty())
        GTEST_SKIP() << "every field is on a front tab";
    QApplication::setActiveWindow(form);
    auto* field = form->get<QLineEdit>(name);
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(forms::TabControl::isInFront(field)) << qPrintable(name);
    EXPECT_TRUE(field->isVisibleTo(form)) << qPrintable(name);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const app::PageEntry& entry : app::pages())
        if (entry.word)
            for (Stored stored : {Stored::Nothing, Stored::FirstMembers, Stored::LastMembers})
                all.push_back({entry, stored});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Pages, TabPages, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
});

} // namespace
