#include "pages/template/settingspage.h"

#include <QLineEdit>
#include <QPushButton>

#include "forms/controls.h"
#include "legends/legends.h"
#include "platform/prompter.h"
#include "store/installinfo.h"
#include "store/loaders.h"

namespace page {

SettingsPage::SettingsPage(const PageSpec& spec, const forms::Design& design)
    : forms::Form(QString::fromUtf8(spec.title), spec.clientWidth, spec.clientHeight, design), m_spec(spec)
{
    new FieldChecks(*this, spec.fields); // owned by the page
    const shell::Window window = spec.window;
    connect(get<QPushButton>(spec.returnButton), &QPushButton::clicked, this, [window] { shell::ReturnToMenu(window); });
    connect(get<QPushButton>(spec.aboutButton), &QPushButton::clicked, this, [] { shell::ShowAboutBox(); });
    connect(get<QPushButton>(spec.cancelButton), &QPushButton::clicked, this, [] { shell::QuitProgram(); });
    connect(get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] { saveAndQuit(); });
    connect(tabControl(), &forms::TabControl::tabChanged, this, [this] { CaptionTabControls(); });
}

forms::TabControl* SettingsPage::tabControl() const
{
    return get<forms::TabControl>("SSTab1");
}

const store::Value& SettingsPage::stored(const char* key) const
{
    return store::settings().value(m_spec.group, QLatin1String(key));
}

void SettingsPage::load()
{
    using legends::GetLegends;
    setCaption(control(m_spec.returnButton), GetLegends(520));
    setCaption(control(m_spec.aboutButton), GetLegends(713));
    setCaption(control(m_spec.cancelButton), GetLegends(300));
    if (m_spec.titleLegend > 0)
        setWindowTitle(GetLegends(m_spec.titleLegend));
    SetTabCaptions();
    for (const Caption& caption : m_spec.tabCaptions.at(0))
        setCaption(control(caption.control), GetLegends(caption.legend));

    if (m_spec.reloadsInstallIni)
        store::LoadInstallIni();
    if (m_spec.section)
        store::loadSection(*m_spec.section);

    for (const Field& field : m_spec.fields)
        get<QLineEdit>(field.control)->setText(stored(field.key).text());
    fillControls();
    for (const Field& field : m_spec.fields)
        get<QLineEdit>(field.control)->setCursorPosition(0);
    if (m_spec.centres)
        centerOnScreen();
}

void SettingsPage::SetTabCaptions()
{
    forms::TabControl* tabs = tabControl();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setTab(tab);
        tabs->setCaption(legends::GetLegends(m_spec.tabLegends.at(tab)));
    }
    tabs->setTab(0);
}

void SettingsPage::CaptionTabControls()
{
    const int tab = tabControl()->tab();
    if (tab < 0 || tab >= int(m_spec.tabCaptions.size()))
        return;
    for (const Caption& caption : m_spec.tabCaptions[tab])
        setCaption(control(caption.control), legends::GetLegends(caption.legend));
}

void SettingsPage::saveAndQuit()
{
    if (saveSettings(*this, m_spec.save))
        platform::quitProgram();
}

} // namespace page
