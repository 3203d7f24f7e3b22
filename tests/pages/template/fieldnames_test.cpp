#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include "app/pagetable.h"
#include "forms/controls.h"
#include "pages/template/fieldnames.h"
#include "pages/template/settingspage.h"
#include "support/ui/appsession.h"

namespace {

class FieldNames : public uitest::AppSession {
protected:
    // The page as the user opens it: by its word, or from the menu for a page without one.
    page::SettingsPage* openFresh(const app::PageEntry& entry)
    {
        TearDown();
        SetUp();
        forms::Form* form = entry.word ? start({QLatin1String(entry.word)}) : (start(), shell::showWindow(entry.window));
        return qobject_cast<page::SettingsPage*>(form);
    }
};

// A refusal takes the user to a field and names it as the window shows it: by its caption,
// the label beside it, or the name its row gives, never by the control's own name.
TEST_F(FieldNames, EveryFieldTheUserCanReachIsNamedAsTheUserSeesIt)
{
    for (const app::PageEntry& entry : app::pages()) {
        const char* word = entry.name;
        page::SettingsPage* page = openFresh(entry);
        ASSERT_TRUE(page) << word;
        for (const page::Setting& setting : page->spec().settings) {
            QWidget* field = setting.control ? page->control(QLatin1String(setting.control)) : nullptr;
            if (!qobject_cast<QLineEdit*>(field) || !forms::userCanReach(*page, field))
                continue;
            const QString seenAs = setting.seenAsFrench ? QString::fromUtf8(setting.seenAsFrench) : QString();
            const QString named = page::fieldDescription(*page, field, seenAs);
            EXPECT_FALSE(named.endsWith(QStringLiteral("« %1 »").arg(QLatin1String(setting.control))))
                << word << " " << setting.control << ": " << qPrintable(named);
        }
    }
}

// A refusal names one field: no two settings of a page are described alike, so the message
// never points at two fields.
TEST_F(FieldNames, NoTwoSettingsOfAPageAreNamedAlike)
{
    for (const app::PageEntry& entry : app::pages()) {
        const char* word = entry.name;
        page::SettingsPage* page = openFresh(entry);
        ASSERT_TRUE(page) << word;
        QMap<QString, const char*> named; // description -> control
        for (const page::Setting& setting : page->spec().settings) {
            if (!setting.control || !setting.isSaved())
                continue;
            const QString description = page::settingDescription(*page, setting);
            const auto same = named.constFind(description);
            if (same != named.constEnd() && QLatin1String(*same) != QLatin1String(setting.control))
                ADD_FAILURE() << word << ": " << *same << " and " << setting.control << " are both "
                              << qPrintable(description);
            named.insert(description, setting.control);
        }
    }
}

// The fields messages name: what the user types into, checked or saved.
bool namedByMessages(const page::Setting& setting)
{
    return setting.control && setting.shown != page::Shown::Choice && setting.shown != page::Shown::CheckBox
           && (setting.isField() || setting.isSaved());
}

// Every text the window shows on its tabs and controls, each tab brought to the front once so
// that its legends caption its controls.
QSet<QString> shownTexts(page::SettingsPage* page)
{
    QSet<QString> texts;
    if (forms::TabControl* tabs = page->tabControl()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setTab(tab);
            texts << tabs->tabCaption(tab);
        }
    }
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* frame : page->findChildren<QGroupBox*>())
        texts << frame->title();
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
        texts << button->text();
    return texts;
}

// In English every field a message may name is named by what the English window shows (its
// tab, its frame, the label beside it) or by the English name its row gives: never by a
// French text of the program's own, such as the comment of its LSP line.
TEST_F(FieldNames, InEnglishEveryFieldIsNamedByWhatTheEnglishWindowShows)
{
    install.useLanguage(QStringLiteral("ENG"));
    for (const app::PageEntry& entry : app::pages()) {
        const char* word = entry.name;
        page::SettingsPage* page = openFresh(entry);
        ASSERT_TRUE(page) << word;
        page->buildAll();
        const QSet<QString> shown = shownTexts(page);
        for (const page::Setting& setting : page->spec().settings) {
            if (!namedByMessages(setting))
                continue;
            const QString own = QString::fromUtf8(setting.seenAsEnglish);
            const QString named = page::settingDescription(*page, setting);
            for (QString part : named.split(QStringLiteral(" › "))) {
                ASSERT_TRUE(part.startsWith(u'“') && part.endsWith(u'”')) << word << " " << setting.control << ": " << qPrintable(named);
                part = part.mid(1, part.size() - 2);
                EXPECT_TRUE(shown.contains(part) || part == own)
                    << word << " " << setting.control << ": “" << qPrintable(part) << "” in " << qPrintable(named);
            }
        }
    }
}

// A value OK refuses is named, in English, by the label beside its field: the style names and
// scales, which read the same in every language, and the legends that read the same in both
// (the text compression, the metal page's axes).
TEST_F(FieldNames, InEnglishARefusalNamesTheFieldByTheLabelBesideIt)
{
    const auto legend = [&](int n) { return install.legend(QStringLiteral("ENG"), n); };
    const struct {
        const char* word;
        const char* field;
        const char* key;
        QStringList parts;
    } cases[] = {
        {"VGene", "Val7", "x_ht_gc1", {legend(730), legend(788), "GC1"}},
        {"VGene", "Val14", "x_ht_gc15", {legend(730), legend(788), "GC15"}},
        {"VGene", "Text5", "x_color_zm10", {legend(737), legend(774), "1:10"}},
        {"VGene", "Text10", "x_color_zm500", {legend(737), legend(774), "1:500"}},
        {"VGene", "Val6", "x_compress", {legend(738), legend(738), legend(744)}},
        {"VMetal", "Text6", "xm_co_axes", {legend(715), legend(785), legend(717)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        auto* page = openPage<page::SettingsPage>(c.word, QStringLiteral("[Var_gene]\nx_lang=ENG\n"));
        ASSERT_TRUE(page);
        // A text the field's check never saw: OK refuses it.
        page->get<QLineEdit>(QLatin1String(c.field))->setText(QStringLiteral("abc"));
        uitest::click(page, "cmdOK");
        ASSERT_FALSE(prompter.messages().isEmpty());
        QStringList quoted;
        for (const QString& part : c.parts)
            quoted << QStringLiteral("“%1”").arg(part);
        EXPECT_TRUE(prompter.messages().constLast().text.startsWith(
            QStringLiteral("The setting %1 (%2) ").arg(quoted.join(QStringLiteral(" › ")), QLatin1String(c.key))))
            << qPrintable(prompter.messages().constLast().text);
    }
}

} // namespace
