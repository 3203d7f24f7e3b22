/*
 * Runs the frame that a settings page described by a PageSpec table stands on. The constructor
 * wires the buttons, field checks, picture choices, lists and file buttons; load() then captions
 * the page, reads the settings and fills the controls; OK passes through saveAndQuit() to
 * saveSettings. Work on a control that may not be built yet is handed to whenBuilt, which runs it
 * once the control is there. The spec is held by reference and several handlers keep references to
 * its rows, so it must outlive the page and its settings must not be moved or resized.
 */
#include "pages/template/settingspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "forms/controls.h"
#include "legends/legends.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"
#include "pages/template/savestep.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "store/installinfo.h"
#include "store/loaders.h"
#include "store/settingsstore.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace page {
namespace {

QPushButton* button(const forms::Form& form, const char* name)
{
    // A null name is how a spec says that the page has no such button, so callers test the result
    // before connecting it.
    return name ? form.get<QPushButton>(QLatin1String(name)) : nullptr;
}

} // namespace

SettingsPage::SettingsPage(const PageSpec& spec, const forms::Design& design)
    : forms::Form(QString::fromUtf8(spec.title), spec.clientWidth, spec.clientHeight, design), m_spec(spec),
      m_captionLegends(page::captionLegends(spec, design))
{
    setObjectName(QLatin1String(spec.objectName));
    setStartPosition(spec.startPosition);
    // A page that saves would otherwise let the keyboard change settings the user cannot see.
    if (spec.save)
        keepKeyboardInSight();
    wireFrame();
}

void SettingsPage::wireFrame()
{
    const shell::Window window = m_spec.window;
    // Gathers the return and cancel buttons the page really has, for FieldChecks; OK is not one of
    // them.
    std::vector<QWidget*> leaving;
    if (QPushButton* back = button(*this, m_spec.returnButton)) {
        connect(back, &QPushButton::clicked, this, [window] { shell::ReturnToMenu(window); });
        leaving.push_back(back);
    }
    if (QPushButton* quit = button(*this, m_spec.cancelButton)) {
        connect(quit, &QPushButton::clicked, this, [] { shell::QuitProgram(); });
        setCancelButton(quit);
        leaving.push_back(quit);
    }
    QPushButton* about = button(*this, m_spec.aboutButton);
    if (about)
        connect(about, &QPushButton::clicked, this, [] { shell::ShowAboutBox(); });
    // Without a save part in the spec, OK stays unconnected here even if the design has the
    // button.
    if (QPushButton* ok = button(*this, m_spec.okButton); ok && m_spec.save)
        connect(ok, &QPushButton::clicked, this, [this] { saveAndQuit(); });
    if (m_spec.tabControl)
        connect(tabControl(), &forms::TabControl::tabChanged, this, [this] { CaptionTabControls(); });
    new FieldChecks(*this, m_spec.group, m_spec.settings, leaving, about); // owned by the page

    // The rows are taken by reference because the handlers below keep &setting; a copy made in the
    // loop would dangle by the time they run.
    for (const Setting& setting : m_spec.settings) {
        // The first member alone decides for the whole choice, so a row must not mix picture pairs
        // with option buttons.
        if (!setting.members.empty() && isPicturePair(*this, setting.members.front().control))
            whenBuilt(memberControl(*this, setting.members.front().control),
                      [this, &setting] { connectPicker(*this, setting); });
        // A check box that shows and hides controls does so whoever changes it, the load step too.
        if (setting.shown == Shown::CheckBox && !(setting.members[0].shows + setting.members[1].shows).isEmpty())
            whenBuilt(QLatin1String(setting.control), [this, &setting] {
                connect(get<QCheckBox>(QLatin1String(setting.control)), &QCheckBox::toggled, this,
                        [this, &setting] { showElementsOf(*this, setting, *chosenMember(*this, setting)); });
            });
    }
    for (const ListButtons& buttons : m_spec.lists) {
        // Both buttons are looked up when the list is built, so they must exist by then. The small
        // ListButtons struct is captured by copy, unlike the rows above.
        whenBuilt(QLatin1String(buttons.list), [this, buttons] {
            auto* list = get<QComboBox>(QLatin1String(buttons.list));
            QPushButton* remove = button(*this, buttons.remove);
            connect(button(*this, buttons.add), &QPushButton::clicked, this, [list, remove, buttons] {
                if (buttons.numbersOnly)
                    AddSpacingEntry(list, remove);
                else
                    AddListEntry(list, remove);
            });
            connect(remove, &QPushButton::clicked, this, [list, remove] { RemoveListEntry(list, remove); });
        });
    }
    for (const FileButton& file : m_spec.files) {
        whenBuilt(QLatin1String(file.button), [this, file] {
            connect(button(*this, file.button), &QPushButton::clicked, this, [this, file] {
                // A null field selects the fixed texts; otherwise the two legend numbers are used.
                // All file buttons of the page share m_dialog.
                if (file.field)
                    PickFilePath(m_dialog, get<QLineEdit>(QLatin1String(file.field)), file.titleLegend, file.filterLegend);
                else
                    ShowPickedFile(m_dialog, QString::fromUtf8(file.fixedTitle), QString::fromUtf8(file.fixedFilter));
            });
        });
    }
}

// Returns nullptr when the spec names no tab control. load() tests for that; SetTabCaptions and
// CaptionTabControls use the result directly and may be called only on a page with tabs.
forms::TabControl* SettingsPage::tabControl() const
{
    return m_spec.tabControl ? get<forms::TabControl>(QLatin1String(m_spec.tabControl)) : nullptr;
}

const store::Value& SettingsPage::stored(const char* key) const
{
    return storedValue(m_spec.group, QLatin1String(key));
}

// The order matters: captions first, then the files, then the controls, and the messages last, so
// that the page already shows its values when the user reads about them.
void SettingsPage::load()
{
    if (!m_spec.loads)
        return;
    captionFrame();
    if (tabControl()) {
        SetTabCaptions(m_spec.tabLegends);
        // Tab 0 is the one left selected by the line above. A spec with a tab control needs at
        // least one tabCaptions entry, even an empty one, or at(0) throws.
        captionControls(m_spec.tabCaptions.at(0));
    }

    if (m_spec.reloadsInstallIni)
        store::LoadInstallIni();
    // Stays empty for a page that neither reloads its group nor saves, and for one that saves
    // while the user folder is unknown.
    QString unreadable;
    if (m_spec.reloadsGroup)
        store::loadSection(m_spec.group, &unreadable);
    else if (m_spec.save && store::userFolderKnown())
        // The group was loaded at start-up; the user must still know the page shows defaults.
        unreadable = store::sectionUnsettled(m_spec.group).isEmpty() ? platform::unreadableMessage(store::varIniPath())
                                                                     : store::sectionUnsettled(m_spec.group);

    fillFromStore(*this, m_spec.group, m_spec.settings);
    platform::tellInterruptedSaves(store::takeFoundOnLoad());
    platform::tellUnreadable(unreadable,
                             platform::say("La page montre les valeurs par défaut.", "The page shows the defaults."));
}

void SettingsPage::captionFrame()
{
    using legends::GetLegends;
    if (m_spec.returnButton)
        setCaption(control(QLatin1String(m_spec.returnButton)), GetLegends(520));
    if (m_spec.aboutButton)
        setCaption(control(QLatin1String(m_spec.aboutButton)), GetLegends(713));
    if (m_spec.cancelButton)
        setCaption(control(QLatin1String(m_spec.cancelButton)), GetLegends(300));
    if (m_spec.titleLegend > 0)
        setWindowTitle(GetLegends(m_spec.titleLegend));
}

// setCaption takes no tab number and titles the selected tab, so each tab is selected before it is
// titled, and lastTab is selected at the end to undo that walk.
void SettingsPage::SetTabCaptions(const std::vector<int>& legends, const std::vector<int>& order, int lastTab)
{
    forms::TabControl* tabs = tabControl();
    std::vector<int> tabsInOrder = order;
    if (tabsInOrder.empty())
        for (int tab = 0; tab < tabs->count(); ++tab)
            tabsInOrder.push_back(tab);
    for (int tab : tabsInOrder) {
        tabs->setTab(tab);
        // Legends are indexed by tab number, not by place in the order: with order {2, 0}, the
        // first tab titled is tab 2 and it takes legends[2]. at() throws if a tab has no legend.
        tabs->setCaption(legends::GetLegends(legends.at(tab)));
    }
    tabs->setTab(lastTab);
}

void SettingsPage::CaptionTabControls()
{
    const int tab = tabControl()->tab();
    // A tab beyond the end of tabCaptions is allowed and keeps its captions as they are; so does a
    // negative tab number.
    if (tab < 0 || tab >= int(m_spec.tabCaptions.size()))
        return;
    captionControls(m_spec.tabCaptions[tab]);
}

void SettingsPage::captionControls(const std::vector<Caption>& captions)
{
    // The legends of the language of now, shown once their controls are built.
    for (const Caption& caption : captions) {
        const QString name = QLatin1String(caption.control);
        whenBuilt(name, [this, name, text = legends::GetLegends(caption.legend)] { setCaption(control(name), text); });
    }
}

void SettingsPage::saveAndQuit()
{
    // The program ends only when saveSettings reports success; otherwise the page stays open with
    // what the user typed.
    if (saveSettings(*this, m_spec))
        platform::quitProgram();
}

} // namespace page
