#include "forms/form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QShortcut>
#include <QTimer>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "forms/controls.h"
#include "forms/look.h"
#include "forms/twips.h"

namespace forms {
namespace {

const char* const kSizedToCaption = "sizedToCaption";
const char* const kDesignCaption = "designCaption";

} // namespace

bool takesTabFocus(Kind kind)
{
    switch (kind) {
    case Kind::TextBox: case Kind::Button: case Kind::CheckBox: case Kind::Option: case Kind::Combo: case Kind::Tabs:
        return true;
    default:
        return false;
    }
}

Control::Control(Kind kind, const char* name, const char* parent, const char* caption,
                 int left, int top, int width, int height)
    : kind(kind), name(QString::fromUtf8(name)), parent(QString::fromUtf8(parent)),
      caption(QString::fromUtf8(caption)), left(left), top(top), width(width), height(height)
{
}

Control& Control::font(const char* family, int pixels, bool bold, bool italic)
{
    fontFamily = QString::fromUtf8(family);
    fontPixels = pixels;
    boldValue = bold;
    italicValue = italic;
    return *this;
}

QString objectNameOf(const QString& name)
{
    QString result = name;
    result.replace(QLatin1Char('('), QLatin1Char('_'));
    result.remove(QLatin1Char(')'));
    return result;
}

void addPicturePair(Design& design, const char* pair, const char* parent, int left, int top, const char* picture,
                    bool stretch, int width, int height)
{
    // Both looks are visible only while a choice's stored code matches none of its members;
    // every member then counts as chosen and OK writes each one, so each shows its selected
    // look. A later sibling is drawn over an earlier one: the unselected look comes first.
    for (const char* look : {"1", "0"}) {
        const QByteArray name = QByteArray(pair) + '(' + look + ')';
        Control control(Kind::Image, name.constData(), parent, "", left, top, width, height);
        if (picture)
            control.picture((QByteArray(picture) + '_' + look + ".svg").constData(), stretch);
        design.push_back(control.border());
    }
}

void setFocusOrder(Design& design, std::span<const char* const> order)
{
    design.focusOrder.clear();
    int index = 0;
    for (const char* name : order) {
        design.focusOrder.append(QString::fromUtf8(name));
        auto row = std::find_if(design.begin(), design.end(),
                                [&](const Control& c) { return c.name == QLatin1String(name); });
        if (row != design.end())
            row->tabIndex(index);
        ++index;
    }
}

void setFocusOrder(Design& design, const QStringList& order)
{
    std::vector<QByteArray> names;
    for (const QString& name : order)
        names.push_back(name.toLatin1());
    std::vector<const char*> pointers;
    for (const QByteArray& name : names)
        pointers.push_back(name.constData());
    setFocusOrder(design, pointers);
}

bool userCanReach(const Form& form, const QWidget* control)
{
    if (!control || !control->isEnabledTo(&form) || !control->isVisibleTo(&form) || !control->isEnabled())
        return false;
    TabControl* tabs = nullptr;
    // The pages of the tabs not selected lie out of sight: measure within the control's tab.
    const QWidget* container = TabControl::pageOf(control, &tabs);
    if (!container)
        container = &form;
    if (!container->rect().intersects(QRect(control->mapTo(container, QPoint(0, 0)), control->size())))
        return false;
    return !tabs || form.rect().intersects(QRect(tabs->mapTo(&form, QPoint(0, 0)), tabs->size()));
}

Form::Form(const QString& title, int clientWidthTwips, int clientHeightTwips, const Design& design)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(title);
    setFixedSize(px(clientWidthTwips), px(clientHeightTwips));
    // Escape is one rule for every window: it presses whichever button is the cancel button.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (m_cancelButton && m_cancelButton->isEnabled())
            m_cancelButton->click();
    });
    // The pages of the tabs not shown stay in the focus chain: whatever moves the focus onto
    // one of their controls (Tab, a field given the focus back, the program) shows its tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            TabControl::bringToFront(now);
    });
    build(design);
}

void Form::setCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

bool Form::keyboardReaches(const QWidget* control) const
{
    return !m_keyboardInSight || userCanReach(*this, control);
}

void Form::addTabKeys()
{
    // The keys of the platform's tab control, wherever the focus is in the window.
    auto* next = new QShortcut(this);
    next->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(next, &QShortcut::activated, this, [this] {
        if (TabControl* tabs = tabsForKeys())
            tabs->stepByKeyboard(1);
    });
    auto* previous = new QShortcut(this);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(previous, &QShortcut::activated, this, [this] {
        if (TabControl* tabs = tabsForKeys())
            tabs->stepByKeyboard(-1);
    });
}

TabControl* Form::tabsForKeys() const
{
    QWidget* focus = focusWidget();
    if (auto* tabs = qobject_cast<TabControl*>(focus))
        return tabs;
    TabControl* tabs = nullptr;
    if (focus && TabControl::pageOf(focus, &tabs))
        return tabs;
    return m_tabControls.value(0);
}

QWidget* Form::control(const QString& name) const
{
    if (QWidget* page = m_pendingPageOf.value(name))
        const_cast<Form*>(this)->buildPage(page);
    return m_controls.value(name);
}

bool Form::has(const QString& name) const
{
    return m_controls.contains(name) || m_pendingPageOf.contains(name);
}

void Form::missingControl(const QString& name, const char* kind) const
{
    qFatal("Form::get: the window \"%s\" has no %s named %s", qPrintable(windowTitle()), kind, qPrintable(name));
}

namespace {

bool buildsLazily = true;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: case QEvent::KeyPress:
    case QEvent::ShortcutOverride: case QEvent::Wheel: case QEvent::TouchBegin: case QEvent::TabletPress:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

void Form::setBuildsLazily(bool lazily)
{
    buildsLazily = lazily;
}

// A window opens as soon as what it shows is built: the controls of the tab pages not in front
// make up most of a page's start-up time, so they are built right after the first paint, or
// before, as soon as anything needs them.
void Form::build(const Design& design)
{
    for (int position = 0; position < int(design.size()); ++position)
        place(design[position], position);

    // The first control of the tab order holds the focus when the window opens.
    const Control* first = nullptr;
    for (const Control& row : design)
        if (row.tabIndexValue >= 0 && takesTabFocus(row.kind) && (!first || row.tabIndexValue < first->tabIndexValue))
            first = &row;
    if (first)
        control(first->name);
    const QList<QWidget*> tabOrder = orderTabs();
    if (!tabOrder.isEmpty())
        tabOrder.first()->setFocus();
}

QWidget* Form::pendingPageFor(const Control& row) const
{
    if (row.parent.isEmpty())
        return nullptr;
    const int colon = row.parent.indexOf(QLatin1Char(':'));
    const QString parentName = colon < 0 ? row.parent : row.parent.left(colon);
    if (QWidget* page = m_pendingPageOf.value(parentName))
        return page;
    if (colon < 0 || !buildsLazily)
        return nullptr;
    // Every page waits, the one in front too: a window's load often brings another tab to the
    // front before the window is shown, and the page in front is built when it is shown.
    auto* tabs = qobject_cast<TabControl*>(m_controls.value(parentName));
    const int tab = row.parent.mid(colon + 1).toInt();
    QWidget* page = tabs ? tabs->page(tab) : nullptr;
    return page == m_buildingPage ? nullptr : page;
}

void Form::place(const Control& row, int position)
{
    QWidget* page = pendingPageFor(row);
    if (!page) {
        buildRow(row, position);
        return;
    }
    auto pending = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingPage& p) { return p.page == page; });
    if (pending == m_pending.end())
        pending = m_pending.insert(m_pending.end(), PendingPage{page, {}, {}});
    pending->rows.emplace_back(position, row);
    m_pendingPageOf.insert(row.name, page);
}

void Form::buildRow(const Control& row, int position)
{
    QWidget* container = this;
    if (!row.parent.isEmpty()) {
        const int colon = row.parent.indexOf(QLatin1Char(':'));
        const QString parentName = colon < 0 ? row.parent : row.parent.left(colon);
        QWidget* parent = m_controls.value(parentName);
        Q_ASSERT_X(parent, "Form::build", qPrintable(row.name + QLatin1String(" in ") + row.parent));
        if (colon >= 0)
            container = static_cast<TabControl*>(parent)->page(row.parent.mid(colon + 1).toInt());
        else
            container = parent;
    }
    QWidget* widget = create(row, container);
    widget->setObjectName(objectNameOf(row.name));
    m_controls.insert(row.name, widget);
    if (!row.fontFamily.isEmpty() || row.fontPixels > 0) {
        QFont font = widget->font();
        if (!row.fontFamily.isEmpty())
            font.setFamily(row.fontFamily);
        if (row.fontPixels > 0)
            font.setPixelSize(row.fontPixels);
        font.setBold(row.boldValue);
        font.setItalic(row.italicValue);
        if (auto* tabs = qobject_cast<TabControl*>(widget))
            tabs->setTabFont(font);
        else
            widget->setFont(font);
    }
    if (row.autoSizeValue) {
        widget->setProperty(kSizedToCaption, true);
        widget->adjustSize();
    }
    widget->setEnabled(row.enabledValue);
    widget->setVisible(row.visibleValue);
    if (row.tabIndexValue >= 0)
        m_ordered.emplace_back(row.tabIndexValue, position, widget);
    if (row.actsAtOnceValue)
        m_actsAtOnce.insert(widget);
    if (auto* tabs = qobject_cast<TabControl*>(widget)) {
        if (m_tabControls.isEmpty())
            addTabKeys();
        m_tabControls.append(tabs);
        // A tab brought to the front of a window on the screen shows its page at once.
        connect(tabs, &TabControl::tabChanged, this, [this, tabs] {
            if (isVisible())
                buildPage(tabs->page(tabs->tab()));
        });
    }
}

void Form::buildPage(QWidget* page)
{
    auto pending = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingPage& p) { return p.page == page; });
    if (pending == m_pending.end())
        return;
    const PendingPage taken = std::move(*pending);
    m_pending.erase(pending);
    for (const auto& [position, row] : taken.rows)
        m_pendingPageOf.remove(row.name);
    // Rows of a tab control's own pages on this page wait again, for their own pages.
    m_buildingPage = page;
    for (const auto& [position, row] : taken.rows)
        place(row, position);
    m_buildingPage = nullptr;
    orderTabs();
    if (isVisible())
        buildFrontPages();
    for (const std::function<void()>& work : taken.work)
        work();
    if (m_pending.empty() && std::exchange(m_guarding, false))
        qApp->removeEventFilter(this);
}

void Form::buildAll()
{
    while (!m_pending.empty())
        buildPage(m_pending.front().page);
}

void Form::buildFrontPages()
{
    for (bool built = true; built;) {
        built = false;
        for (const PendingPage& pending : m_pending) {
            TabControl* tabs = nullptr;
            int index = -1;
            TabControl::pageOf(pending.page, &tabs, &index);
            if (tabs && tabs->tab() == index) {
                buildPage(pending.page);
                built = true;
                break;
            }
        }
    }
}

void Form::whenBuilt(const QString& name, std::function<void()> work)
{
    QWidget* page = m_pendingPageOf.value(name);
    auto pending = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingPage& p) { return p.page == page; });
    if (page && pending != m_pending.end())
        pending->work.push_back(std::move(work));
    else
        work();
}

QList<QWidget*> Form::orderTabs()
{
    // The tab order of the whole window, over what is built so far: the same stable order of
    // the design's tab indexes, whichever pages were built first.
    std::sort(m_ordered.begin(), m_ordered.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (QWidget* widget : std::as_const(m_controls))
        if (auto* tabs = qobject_cast<TabControl*>(widget))
            tabs->stackPages();
    QList<QWidget*> tabOrder;
    for (const auto& entry : m_ordered)
        if (std::get<2>(entry)->focusPolicy() & Qt::TabFocus)
            tabOrder.append(std::get<2>(entry));
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    return tabOrder;
}

QWidget* Form::create(const Control& row, QWidget* container)
{
    const QRect geometry = pxRect(row.left, row.top, row.width, row.height);
    const QColor color = row.colorValue.isEmpty() ? QColor(Qt::black) : QColor(row.colorValue);
    QWidget* widget = nullptr;
    switch (row.kind) {
    case Kind::Label: {
        auto* label = new QLabel(row.caption, container);
        label->setWordWrap(!row.autoSizeValue);
        label->setAlignment(row.alignValue | Qt::AlignTop);
        widget = label;
        break;
    }
    case Kind::TextBox: {
        auto* edit = new QLineEdit(row.caption, container);
        edit->setCursorPosition(0);
        widget = edit;
        break;
    }
    case Kind::Button:
        widget = new PushButton(row.caption, container);
        if (row.cancelValue)
            setCancelButton(static_cast<QPushButton*>(widget));
        break;
    case Kind::CheckBox: {
        auto* box = new CheckBox(row.caption, container);
        box->setTristate(row.tristateValue);
        box->setChecked(row.checkedValue);
        widget = box;
        break;
    }
    case Kind::Option: {
        auto* option = new OptionButton(row.caption, container);
        option->setChecked(row.checkedValue);
        // Each container's options are a group of their own: the toolkit's automatic
        // exclusivity would reach the options of the frames and tabs within the container.
        QButtonGroup*& group = m_optionGroups[container];
        if (!group)
            group = new QButtonGroup(container);
        group->addButton(option);
        widget = option;
        break;
    }
    case Kind::Frame:
        widget = new FrameBox(row.caption, container);
        break;
    case Kind::Combo: {
        auto* combo = new ComboBox(container);
        // Neither focus nor a new entry from a wheel turned over a combo box in passing.
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->installEventFilter(this);
        combo->setEditText(row.caption);
        widget = combo;
        break;
    }
    case Kind::Image: {
        auto* image = new ImageBox(container);
        image->setBorder(row.borderValue);
        image->setPicture(row.pictureValue);
        image->setStretch(row.stretchValue);
        widget = image;
        break;
    }
    case Kind::Line:
        return new LineControl(container, QPoint(px(row.left), px(row.top)),
                               QPoint(px(row.width), px(row.height)), row.lineWidthValue, color);
    case Kind::Shape:
        widget = new ShapeControl(container,
                                  row.circleValue ? ShapeControl::Form::Circle : ShapeControl::Form::Rectangle,
                                  row.lineWidthValue, color);
        break;
    case Kind::Tabs: {
        auto* tabs = new TabControl(container, row.tabCount, row.tabsPerRowValue, px(row.tabHeightValue));
        const QStringList captions = row.caption.split(QLatin1Char('|'));
        for (int i = 0; i < captions.size(); ++i)
            tabs->setTabCaption(i, captions[i]);
        tabs->setTab(row.selectedTabValue);
        widget = tabs;
        break;
    }
    }
    widget->setGeometry(geometry);
    widget->setProperty(kDesignCaption, row.caption);
    return widget;
}

bool Form::event(QEvent* event)
{
    // The rest is built once the window is on the screen, before the user can reach it.
    if (event->type() == QEvent::Paint && !std::exchange(m_painted, true))
        QMetaObject::invokeMethod(this, &Form::finishAfterFirstPaint, Qt::QueuedConnection);
    return QWidget::event(event);
}

void Form::afterFirstPaint(std::function<void()> work)
{
    m_afterFirstPaint.push_back(std::move(work));
    if (m_painted)
        QMetaObject::invokeMethod(this, &Form::finishAfterFirstPaint, Qt::QueuedConnection);
}

void Form::finishAfterFirstPaint()
{
    buildAll();
    // Its context menus speak the program's language.
    useToolkitTexts();
    for (const std::function<void()>& work : std::exchange(m_afterFirstPaint, {}))
        work();
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType() && isInput(event->type()) && !m_pending.empty())
        buildAll();
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched) && !static_cast<QWidget*>(watched)->hasFocus())
        return true;
    return QWidget::eventFilter(watched, event);
}

QList<QWidget*> Form::tabRing()
{
    // The focus chain is a ring in the design's order, read from the design's first control
    // (where the window sits in it depends on the page built first); each tab control's front
    // page takes what lies on it, in that order.
    QWidget* first = this;
    for (const auto& entry : m_ordered)
        if (std::get<2>(entry)->focusPolicy() & Qt::TabFocus) {
            first = std::get<2>(entry);
            break;
        }
    QList<QWidget*> outside;
    QHash<const TabControl*, QList<QWidget*>> onFrontPage;
    QWidget* w = first;
    do {
        TabControl* tabs = nullptr;
        int index = -1;
        if (w == this || w->window() != this)
            ; // not a control of the window
        else if (!TabControl::pageOf(w, &tabs, &index))
            outside.append(w);
        else if (tabs->tab() == index)
            onFrontPage[tabs].append(w);
        w = w->nextInFocusChain();
    } while (w && w != first);
    QList<QWidget*> ring;
    const std::function<void(QWidget*)> add = [&](QWidget* w) {
        ring.append(w);
        if (auto* tabs = qobject_cast<TabControl*>(w))
            for (QWidget* onPage : onFrontPage.value(tabs))
                add(onPage);
    };
    for (QWidget* w : std::as_const(outside))
        add(w);
    return ring;
}

bool Form::focusNextPrevChild(bool next)
{
    buildAll();
    QWidget* focus = focusWidget();
    // Only the group's tab stop takes the focus from Tab, and none of the group the focus is
    // leaving.
    QSet<const QWidget*> passedOver;
    for (const QButtonGroup* group : std::as_const(m_optionGroups)) {
        const QList<QAbstractButton*> options = group->buttons();
        const QAbstractButton* stop = options.contains(focus) ? nullptr : OptionButton::tabStop(group);
        for (const QAbstractButton* option : options)
            if (option != stop)
                passedOver.insert(option);
    }
    // What the toolkit would stop on, where the keyboard may go: a control that hands its
    // focus to another (a combo box's edit field to the combo box) is passed over for that one.
    QList<QWidget*> stops;
    for (QWidget* w : tabRing())
        if (w == focus
            || (!passedOver.contains(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled()
                && w->isVisibleTo(this) && keyboardReaches(w)))
            stops.append(w);
    if (stops.isEmpty())
        return false;
    const qsizetype at = stops.indexOf(focus);
    QWidget* target = at < 0 ? (next ? stops.first() : stops.last())
                             : stops[(at + (next ? 1 : stops.size() - 1)) % stops.size()];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Form::closeEvent(QCloseEvent* event)
{
    emit unloading();
    QWidget::closeEvent(event);
}

void Form::centerOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(available.center().x() - outer.width() / 2, available.center().y() - outer.height() / 2);
    // Before it is first shown the window has no frame yet: centre it again once it has.
    if (!isVisible())
        m_centreWhenShown = true;
}

void Form::showEvent(QShowEvent* event)
{
    // A load step may leave another tab in front than the one of the first control: the
    // window opens on the tab the load chose, its focus on that tab's first control in the
    // Tab order (or the first control in sight when that tab holds none). Nor does it open
    // on a control outside the window that the keyboard must not reach, nor on a choice that
    // acts at once.
    buildFrontPages();
    if (!m_pending.empty() && !m_guarding) {
        // Input that comes before the first paint does not meet a window half built.
        m_guarding = true;
        qApp->installEventFilter(this);
    }
    const auto opensOn = [this](const QWidget* w) {
        return TabControl::isInFront(w) && keyboardReaches(w) && !m_actsAtOnce.contains(w);
    };
    if (QWidget* focus = focusWidget(); focus && !opensOn(focus)) {
        QWidget* inSight = nullptr;
        for (QWidget* w = focus->nextInFocusChain(); w && w != focus; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !opensOn(w) || !userCanReach(*this, w))
                continue;
            if (TabControl::pageOf(w)) {
                inSight = w;
                break;
            }
            if (!inSight)
                inSight = w;
        }
        if (inSight)
            inSight->setFocus(Qt::TabFocusReason);
    }
    QWidget::showEvent(event);
    if (std::exchange(m_centreWhenShown, false))
        QTimer::singleShot(0, this, [this] { centerOnScreen(); });
}

void Form::allowResizing()
{
    const QSize designed = size();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(designed);
}

void Form::setCaption(QWidget* control, const QString& caption)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(caption);
        // A label sized to its caption grows or shrinks with each new one, from its left edge.
        if (label->property(kSizedToCaption).toBool())
            label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(caption);
    else if (auto* tabs = qobject_cast<TabControl*>(control))
        tabs->setCaption(caption);
    else
        control->setWindowTitle(caption);
}

QString Form::designCaption(const QWidget* control)
{
    return control->property(kDesignCaption).toString();
}

QString Form::caption(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (auto* tabs = qobject_cast<const TabControl*>(control))
        return tabs->caption();
    return control->windowTitle();
}

} // namespace forms
