/*
 * Cross-checks the tables of a settings page and returns what does not fit as a list of messages;
 * an empty list means nothing was found. tableProblems() builds a Checker, which indexes the
 * design's controls by name; run() then looks up the names the PageSpec uses and compares its keys
 * with the store's key table. Problems are collected, so one mistake does not hide the next. The
 * passes share state: checking the settings records the saved keys, which the group check reads
 * afterwards.
 */
#include "pages/template/consistency.h"

#include <QHash>
#include <QSet>

#include "pages/template/fieldnames.h"
#include "pages/template/settingspage.h"
#include "store/loaders.h"

namespace page {
namespace {

using forms::Kind;

class Checker {
public:
    // Inserting a name a second time replaces the earlier entry, so of two controls with the same
    // name only the later one's kind is known to the checks.
    Checker(const PageSpec& spec, const forms::Design& design) : m_spec(spec), m_design(design)
    {
        for (const forms::Control& control : design) {
            m_kinds.insert(control.name, control.kind);
            if (control.kind == Kind::Option)
                m_optionContainers.insert(control.name, control.parent);
        }
    }

    // Adds at most one problem per call: the name is missing, or its kind is not among those
    // allowed. A null name means the spec leaves that control out, and it passes silently.
    void expect(const char* name, std::initializer_list<Kind> kinds, const char* what)
    {
        if (!name)
            return;
        const auto found = m_kinds.find(QLatin1String(name));
        if (found == m_kinds.end())
            m_problems << QStringLiteral("%1 %2 is not in the design").arg(QLatin1String(what), QLatin1String(name));
        else if (std::find(kinds.begin(), kinds.end(), *found) == kinds.end())
            m_problems << QStringLiteral("%1 %2 is of another kind in the design").arg(QLatin1String(what), QLatin1String(name));
    }

    void expectMember(const Setting& setting, const Member& member)
    {
        // A check box's members are its own two states.
        const QString name = QLatin1String(member.control);
        // A member found in the design is treated as a control. One that is not found is taken for
        // a picture pair, so a misspelt option shows up as two missing pictures.
        if (setting.shown != Shown::CheckBox && m_kinds.contains(name)) {
            expect(member.control, {Kind::Option, Kind::CheckBox}, "member");
        } else if (setting.shown != Shown::CheckBox) {
            for (int look = 0; look < 2; ++look) {
                // Image7 is looked up as Image7(0) and Image7(1). The local variable keeps the
                // bytes alive while expect() reads the pointer.
                const QByteArray item = QStringLiteral("%1(%2)").arg(name).arg(look).toLatin1();
                expect(item.constData(), {Kind::Image}, "picture");
            }
        }
        // Preview elements are looked up by their full name, index included, such as Line2(7).
        for (const QString& element : member.shows)
            expect(element.toLatin1().constData(), {Kind::Line, Kind::Shape, Kind::TextBox, Kind::Label, Kind::Image},
                   "preview element");
    }

    void run()
    {
        for (const char* button : {m_spec.returnButton, m_spec.aboutButton, m_spec.cancelButton, m_spec.okButton})
            expect(button, {Kind::Button}, "frame button");
        expect(m_spec.tabControl, {Kind::Tabs}, "tab control");
        for (const auto& tab : m_spec.tabCaptions)
            for (const Caption& caption : tab)
                expect(caption.control, {Kind::Label, Kind::Button, Kind::CheckBox, Kind::Option, Kind::Frame},
                       "captioned control");
        for (const ListButtons& list : m_spec.lists) {
            expect(list.list, {Kind::Combo}, "list");
            expect(list.add, {Kind::Button}, "list button");
            expect(list.remove, {Kind::Button}, "list button");
        }
        for (const FileButton& file : m_spec.files) {
            expect(file.button, {Kind::Button}, "file button");
            expect(file.field, {Kind::TextBox}, "file field");
        }
        for (const Setting& setting : m_spec.settings)
            checkSetting(setting);
        // Must follow the settings loop, which fills m_saved. Run earlier, it would report each
        // key that the spec does not list as unsaved.
        if (m_spec.save)
            checkGroup();
        checkFocusOrder();
        m_problems << namelessSettings(m_spec, m_design);
    }

    QStringList problems() const { return m_problems; }

private:
    void checkSetting(const Setting& setting)
    {
        switch (setting.shown) {
        case Shown::Text:
            expect(setting.control, {Kind::TextBox, Kind::Label, Kind::Combo}, "field");
            break;
        case Shown::CheckBox:
            expect(setting.control, {Kind::CheckBox}, "check box");
            break;
        case Shown::List:
        case Shown::Combo:
            expect(setting.control, {Kind::Combo}, "list");
            break;
        case Shown::Choice:
            break; // its members name its controls
        }
        // Narrows the Text case above, where a label or a combo passes too: a setting that counts
        // as a field needs a text box.
        if (setting.isField())
            expect(setting.control, {Kind::TextBox}, "checked field");
        for (const Member& member : setting.members)
            expectMember(setting, member);
        // Stands before the key test, so a choice without a key still has its containers checked.
        checkOptionGroup(setting);
        if (!setting.key)
            return;
        const store::KeyDef* def = store::findKey(m_spec.group, QLatin1String(setting.key));
        if (!def) {
            m_problems << QStringLiteral("key %1 is not in the page's store group").arg(QLatin1String(setting.key));
            return;
        }
        // Stores the key table's own spelling in lower case, the form that checkGroup() looks up.
        if (setting.isSaved())
            m_saved.insert(def->key.toLower());
        // An own default repeating the key's would be a second place to keep it.
        if (!setting.ownDefault.isNothing() && setting.ownDefault.text() == store::defaultValue(*def).text())
            m_problems << QStringLiteral("the own default of %1 is the key's default").arg(def->key);
    }

    // A window groups its option buttons by container: a choice's options must share one, and
    // no other choice may have options there, or choosing one would clear the other's.
    void checkOptionGroup(const Setting& setting)
    {
        QSet<QString> containers;
        for (const Member& member : setting.members)
            if (const auto found = m_optionContainers.find(QLatin1String(member.control)); found != m_optionContainers.end())
                containers.insert(*found);
        // Pictures and check boxes have no entry in m_optionContainers, so a choice made only of
        // those ends here.
        if (containers.isEmpty())
            return;
        // The first member's control stands for the whole choice. The set is not empty, so there
        // is at least one member and front() is valid.
        const QString choice = QLatin1String(setting.members.front().control);
        if (containers.size() > 1)
            m_problems << QStringLiteral("the options of the choice of %1 lie in several containers").arg(choice);
        for (const QString& container : std::as_const(containers)) {
            // A container nobody has claimed falls to this choice; a claimed one keeps its first
            // owner. With choices A, B and C in one frame, B and C are each reported against A.
            const QString owner = m_groupOwners.value(container, choice);
            if (owner != choice)
                m_problems << QStringLiteral("the options of the choices of %1 and %2 share one group").arg(owner, choice);
            m_groupOwners.insert(container, owner);
        }
    }

    void checkGroup()
    {
        for (const QString& problem : store::fieldNumberProblems(store::keyTable(m_spec.group)))
            m_problems << QStringLiteral("the key table of %1: %2").arg(store::sectionName(m_spec.group), problem);
        for (const store::KeyDef& def : store::keyTable(m_spec.group)) {
            if (m_saved.contains(def.key.toLower()))
                continue;
            // A key may go unsaved if the spec lists it in unsaved; the comparison ignores case.
            bool explained = false;
            for (const UnsavedKey& unsaved : m_spec.unsaved)
                explained = explained || QLatin1String(unsaved.key).compare(def.key, Qt::CaseInsensitive) == 0;
            if (!explained)
                m_problems << QStringLiteral("key %1 of the group is never saved").arg(def.key);
        }
    }

    // A control left out of the list would take the place its row gives it, and a name the
    // design lacks would shift every place after it.
    void checkFocusOrder()
    {
        QSet<QString> listed;
        for (const QString& name : m_design.focusOrder) {
            if (!m_kinds.contains(name))
                m_problems << QStringLiteral("%1 of the focus order is not in the design").arg(name);
            else if (listed.contains(name))
                m_problems << QStringLiteral("%1 is in the focus order twice").arg(name);
            listed.insert(name);
        }
        for (const forms::Control& control : m_design)
            if (forms::takesTabFocus(control.kind) && !listed.contains(control.name))
                m_problems << QStringLiteral("%1 is missing from the focus order").arg(control.name);
    }

    // Spec and design are held by reference and must outlive the Checker, as they do within
    // tableProblems().
    const PageSpec& m_spec;
    const forms::Design& m_design;
    QHash<QString, Kind> m_kinds;
    QHash<QString, QString> m_optionContainers; // option -> its container in the design
    QHash<QString, QString> m_groupOwners;      // container -> the choice whose options it holds
    QSet<QString> m_saved;
    QStringList m_problems;
};

} // namespace

QStringList tableProblems(const PageSpec& spec, const forms::Design& design)
{
    Checker checker(spec, design);
    checker.run();
    return checker.problems();
}

} // namespace page
