#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

class QButtonGroup;

namespace forms {

class TabControl;

enum class Kind { Label, TextBox, Button, CheckBox, Option, Frame, Combo, Image, Line, Shape, Tabs };

// One control of a window design. Rows are written as
//   Control(Kind::TextBox, "Text12", "SSTab1:2", "", left, top, width, height)
// with geometry in twips, relative to the container ("" is the window's client area, a
// frame's name, or "<tab control>:<tab>" for a page of a tab control). Control arrays are
// named with their index, "Image9(0)"; their Qt object name is "Image9_0". A tab control's
// caption holds the captions of its tabs, separated by "|".
struct Control {
    Kind kind;
    QString name;
    QString parent;
    QString caption;
    int left = 0, top = 0, width = 0, height = 0; // a line's x1, y1, x2, y2
    int tabIndexValue = -1;
    bool enabledValue = true;
    bool visibleValue = true;
    QString pictureValue;
    bool stretchValue = true;
    bool borderValue = false;
    int lineWidthValue = 1;
    bool circleValue = false;
    QString colorValue;
    QString fontFamily;
    int fontPixels = 0;
    bool boldValue = false;
    bool italicValue = false;
    bool autoSizeValue = false;
    bool tristateValue = false;
    bool checkedValue = false;
    bool cancelValue = false;
    bool actsAtOnceValue = false;
    bool sameInEveryLanguageValue = false;
    Qt::Alignment alignValue = Qt::AlignLeft;
    int selectedTabValue = 0;
    int tabCount = 0, tabsPerRowValue = 0, tabHeightValue = 0;

    Control(Kind kind, const char* name, const char* parent, const char* caption,
            int left, int top, int width, int height);

    Control& tabIndex(int index) { tabIndexValue = index; return *this; }
    Control& disabled() { enabledValue = false; return *this; }
    Control& hidden() { visibleValue = false; return *this; }
    Control& picture(const char* resource, bool stretch = true) { pictureValue = QString::fromUtf8(resource); stretchValue = stretch; return *this; }
    Control& border() { borderValue = true; return *this; }
    Control& lineWidth(int pixels) { lineWidthValue = pixels; return *this; }
    Control& circle() { circleValue = true; return *this; }
    Control& color(const char* name) { colorValue = QString::fromLatin1(name); return *this; }
    Control& font(const char* family, int pixels, bool bold = false, bool italic = false);
    Control& autoSize() { autoSizeValue = true; return *this; }
    Control& tristate() { tristateValue = true; return *this; }
    Control& checked() { checkedValue = true; return *this; }
    // The window's cancel button: Escape presses it.
    Control& cancel() { cancelValue = true; return *this; }
    // A choice that acts the moment it is made (the program's language): the window never
    // opens with the focus on it, where a single Space would make it.
    Control& actsAtOnce() { actsAtOnceValue = true; return *this; }
    // A caption that no legend replaces and that reads the same in every language ("GC1",
    // "1:10"): messages in any language may name a control by it.
    Control& sameInEveryLanguage() { sameInEveryLanguageValue = true; return *this; }
    // A label's text centred or to the right instead of to the left.
    Control& align(Qt::Alignment horizontal) { alignValue = horizontal; return *this; }
    Control& selectedTab(int index) { selectedTabValue = index; return *this; }
    // The height of a row of tabs in twips, as every other length. The design tool shows it in
    // hundredths of a millimetre: its 529 are 300 twips, its 520 are 295.
    Control& tabs(int count, int perRow, int heightTwips) { tabCount = count; tabsPerRowValue = perRow; tabHeightValue = heightTwips; return *this; }
};

// A window's rows, and the Tab order its design states, as setFocusOrder was given it.
struct Design : std::vector<Control> {
    using std::vector<Control>::vector;
    QStringList focusOrder;
};

// The kinds of control that Tab stops on.
bool takesTabFocus(Kind kind);

// Adds a picture pair: its two looks, "<pair>(0)" the selected one and "<pair>(1)" the
// other, one over the other at one place in their container, each in a single border and
// showing "<picture>_0.svg" and "<picture>_1.svg" (nothing without a picture). Where both
// are visible, the selected look is on top.
void addPicturePair(Design& design, const char* pair, const char* parent, int left, int top, const char* picture,
                    bool stretch, int width = 375, int height = 375);

// Gives the named controls their tab indexes from 0, in the order listed: a design states its
// Tab order this way, in one list after its rows. The list is kept with the design, so that a
// check can find a control it leaves out or a name the design lacks.
void setFocusOrder(Design& design, std::span<const char* const> order);
void setFocusOrder(Design& design, const QStringList& order);

// Rows whose positions are given in the window's client area, turned into positions in their
// containers (frames, tab pages), as a design places them. Containers come before what they
// hold.
Design placedInContainers(Design design);

// "Image9(0)" -> "Image9_0": the Qt object name of a control.
QString objectNameOf(const QString& name);

class Form;

// Whether the user can change the control on the window: enabled, shown, and at least partly
// inside the window, or inside its tab page for a control on a tab (the pages of the tabs not
// selected lie out of sight).
bool userCanReach(const Form& form, const QWidget* control);

// A window built from its design: fixed client area, a close box and neither a minimise nor
// a maximise button, unless it allows resizing. Controls are found by their design name.
class Form : public QWidget {
    Q_OBJECT
public:
    // Where a window opens: the centre of the screen, as nearly every window is designed, or
    // wherever the window system puts a new window.
    enum class StartPosition { CenterScreen, WindowsDefault };

    Form(const QString& title, int clientWidthTwips, int clientHeightTwips, const Design& design);

    // The named control, built first if its tab page was not built yet.
    QWidget* control(const QString& name) const;
    // The named control as a T. A name the design lacks, or a control of another kind, is a
    // fault in the program's tables: it stops the program at once, naming the control, in
    // every build, rather than leave a null control to crash somewhere else.
    template <class T> T* get(const QString& name) const
    {
        auto* widget = qobject_cast<T*>(control(name));
        if (!widget)
            missingControl(name, T::staticMetaObject.className());
        return widget;
    }
    // Whether the design has a control of that name, built or not.
    bool has(const QString& name) const;
    // Whether the named control exists as a widget yet.
    bool isBuilt(const QString& name) const { return m_controls.contains(name); }
    // Runs work once the named control is built: at once when it is, else when its tab page
    // is. Work for one page runs in the order it was asked for.
    void whenBuilt(const QString& name, std::function<void()> work);
    // Builds the controls of every tab page not built yet. Whatever walks all the window's
    // widgets calls it first.
    void buildAll();
    bool isComplete() const { return m_pending.empty(); }
    // Runs work right after the window's first paint (at once on a window already painted):
    // for what the user need not wait for before seeing the window.
    void afterFirstPaint(std::function<void()> work);
    bool hasWorkAfterFirstPaint() const { return !m_afterFirstPaint.empty(); }
    // Whether the pages of the tabs not in front wait to be built until they are needed; the
    // eager build is the reference the lazy one is compared with.
    static void setBuildsLazily(bool lazily);

    // Places the window at the centre of its screen, outer frame included.
    void centerOnScreen();
    // A window with a sizable border: it opens at its designed size, has minimise and
    // maximise buttons, and its controls keep their places whatever size the user gives it.
    // Call before the window is first shown.
    void allowResizing();

    StartPosition startPosition() const { return m_startPosition; }
    void setStartPosition(StartPosition position) { m_startPosition = position; }

    // The button Escape presses, wherever the focus is in the window: "Annuler" on a page,
    // "Quitter" on the menu, the About box's OK.
    void setCancelButton(QAbstractButton* button);

    // Keeps the keyboard to what the user can reach (userCanReach): a control the design
    // places wholly outside the window is then no Tab stop and no arrow-key target, though
    // the program may still set it. The menu does without: its buttons outside the window are
    // the only way to two pages.
    void keepKeyboardInSight() { m_keyboardInSight = true; }
    // Whether Tab or an arrow key may move the focus onto the control.
    bool keyboardReaches(const QWidget* control) const;

    // The load step, run once when the window is created, before it is first shown.
    virtual void load() {}

signals:
    // The window is being unloaded (close box or program request); it is deleted later.
    void unloading();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab walk tabRing(), stopping once on each option group, on its chosen
    // option.
    bool focusNextPrevChild(bool next) override;

public:

    // The caption of a label, button, check box, option button or frame.
    static void setCaption(QWidget* control, const QString& caption);
    static QString caption(const QWidget* control);
    // The caption the design gives the control, whatever it shows now.
    static QString designCaption(const QWidget* control);

private:
    [[noreturn]] void missingControl(const QString& name, const char* kind) const;
    struct PendingPage {
        QWidget* page;
        std::vector<std::pair<int, Control>> rows; // with their places in the design
        std::vector<std::function<void()>> work;
    };

    void build(const Design& design);
    void place(const Control& row, int position);
    QWidget* pendingPageFor(const Control& row) const;
    void buildRow(const Control& row, int position);
    void buildPage(QWidget* page);
    void buildFrontPages();
    void finishAfterFirstPaint();
    QList<QWidget*> orderTabs();
    // The window's widgets in the order Tab visits them, as on a property sheet: the design's
    // order, with what lies on the page of each tab in front right after its tab control, and
    // nothing of the pages behind.
    QList<QWidget*> tabRing();
    void addTabKeys();
    // The tab control Ctrl+Tab moves: the focused one or the innermost one the focus lies in,
    // else the window's first.
    TabControl* tabsForKeys() const;
    QWidget* create(const Control& row, QWidget* container);

    QHash<QString, QWidget*> m_controls;
    std::vector<PendingPage> m_pending; // in design order
    QHash<QString, QWidget*> m_pendingPageOf;
    // The controls with a tab index: index, place in the design, control.
    std::vector<std::tuple<int, int, QWidget*>> m_ordered;
    bool m_painted = false;
    std::vector<std::function<void()>> m_afterFirstPaint;
    bool m_guarding = false;
    QWidget* m_buildingPage = nullptr;
    // One group per container that holds option buttons, as the designs group them.
    QHash<QWidget*, QButtonGroup*> m_optionGroups;
    QSet<const QWidget*> m_actsAtOnce;
    QAbstractButton* m_cancelButton = nullptr;
    bool m_keyboardInSight = false;
    QList<TabControl*> m_tabControls; // in the order built
    StartPosition m_startPosition = StartPosition::CenterScreen;
    bool m_centreWhenShown = false;
};

} // namespace forms
