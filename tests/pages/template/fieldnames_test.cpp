#include <QLineEdit>
#include <QMap>
#include <gtest/gtest.h>

#include "app/pagetable.h"
#include "pages/template/savestep.h"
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

} // namespace
