#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLineF>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QSvgRenderer;

namespace forms {

// A picture stored with the window (SVG or PNG resource), stretched or drawn at its own
// size, optionally inside a single-line border. Clicking it emits clicked().
class ImageBox : public QFrame {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);
    void setPicture(const QString& resource);
    void setStretch(bool stretch);
    void setBorder(bool border);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSvgRenderer* m_svg = nullptr; // made on the first paint
    QString m_svgResource;
    QPixmap m_pixmap;
    bool m_stretch = true;
};

// A window icon drawn from a stored picture (SVG or PNG resource) at the sizes title bars and
// task bars ask for.
QIcon pictureIcon(const QString& resource);

// A frame as the windows were designed: its title sits on the border line, so the controls
// placed 240 twips down clear it.
class FrameBox : public QGroupBox {
    Q_OBJECT
public:
    FrameBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box as the windows were designed: when its box is tall enough for two lines, a
// caption wider than the box wraps onto the next lines, beside a vertically centred box. Only
// the program grays a three-state box: a click turns it on or off.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(const QString& caption, QWidget* parent);
    // Whether the caption can be read whole in the box's present size.
    bool captionFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    bool wraps() const;
    QRect captionRect() const;
};

// A combo box with an edit field, which holds what the user typed, as typed: no completion
// from the list and no new list entry. Escape in its open list closes the list and goes no
// further: the toolkit closes the list without taking the key, which then pressed the
// window's cancel button.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent);
    void showPopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_listWatched = false;
};

// A push button that Enter presses too when it has the focus, as on every window of the
// platform the designs come from, not only in dialogs.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An option button, a member of its container's group. The arrow keys move the choice to the
// group's previous or next option in the Tab order, as a click would; Space on the chosen
// option changes nothing.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    OptionButton(const QString& caption, QWidget* parent);

    // The options of a group that the user can reach, in the window's Tab order: enabled,
    // shown, and where the window keeps its keyboard in sight, inside it.
    static QList<QAbstractButton*> reachableInTabOrder(const QButtonGroup* group);
    // The group's one Tab stop: its chosen option, or its first when none can be.
    static QAbstractButton* tabStop(const QButtonGroup* group);
    // Chooses or clears an option without its group's exclusivity: the other options keep
    // their state, so a group may be left with none chosen.
    static void setCheckedAlone(QAbstractButton* option, bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A straight line of a sketch, from one point to another in its container's coordinates.
// It never takes the mouse, so the controls under it stay usable. A thick stroke ends round,
// except where it ends on a line of its container at most half as wide that crosses it, the
// outline of what it fills: there it is cut along that line, so that strokes laid between two
// edges fill the shape up to its edges and never pass them.
class LineControl : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget* parent, QPoint from, QPoint to, int width, QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The outline of the container that the end lies on, away from that line's own ends and
    // crossing this one at 45 degrees or more, if any.
    std::optional<QLineF> lineUnder(QPoint end) const;

    QPoint m_from, m_to; // in the container
    int m_width;
    QColor m_color;
};

// A circle or rectangle of a sketch. The border is drawn inside the shape's box, so a very
// wide border fills a circle into a disc.
class ShapeControl : public QWidget {
    Q_OBJECT
public:
    enum class Form { Rectangle, Circle };
    ShapeControl(QWidget* parent, Form form, int borderWidth, QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Form m_form;
    int m_border;
    QColor m_color;
};

// A tab control with several rows of tabs. Every tab has a page that covers the whole
// control, so its controls are placed in the control's own coordinates. The pages of the
// tabs not selected are moved out of sight rather than hidden: their controls stay in the
// focus chain, as they are in the window design. Selecting a tab from the program raises
// tabChanged like a click does.
class TabControl : public QWidget {
    Q_OBJECT
public:
    TabControl(QWidget* parent, int tabCount, int tabsPerRow, int tabHeightPx);

    int tab() const { return m_current; }
    void setTab(int index);
    // Ctrl+Tab and its kin: as a click on the tab step places away, round the ends. The focus
    // comes to the tab control first, as with a click, so that the field it leaves is checked;
    // when the field refuses its text and keeps the focus, the tab stays.
    void stepByKeyboard(int step);
    int count() const { return m_pages.size(); }
    QWidget* page(int index) const { return m_pages.value(index); }

    // The caption of the selected tab, as the design tool's Caption property gives it.
    QString caption() const { return m_captions.value(m_current); }
    QString tabCaption(int index) const { return m_captions.value(index); }
    void setCaption(const QString& caption);
    void setTabCaption(int index, const QString& caption);
    void setTabFont(const QFont& font);
    // The font a tab's caption is drawn in: the tab font, or a smaller one where the caption
    // would not fit its tab whole.
    QFont captionFont(int index) const;

    // The tab page a control lies on, the innermost when tab controls are nested: the page,
    // with its tab control and tab; nullptr when the control lies on no tab.
    static QWidget* pageOf(const QWidget* control, TabControl** tabs = nullptr, int* index = nullptr);
    // Brings to the front every tab the control lies on, so that a control taking the focus
    // is seen. Each tab selected raises tabChanged, as a click does.
    static void bringToFront(const QWidget* control);
    // Whether every tab the control lies on is the selected one.
    static bool isInFront(const QWidget* control);

    QRect tabRect(int index) const;
    int headerHeight() const;
    // The header goes above what lies on the tab control itself, the pages above the header:
    // a page paints nothing of its own, and its controls may reach into the header as the
    // design places them. Call once the pages are filled.
    void stackPages();

signals:
    void tabChanged(int previous);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TabHeader;
    void placePages();
    void paintHeader(QPainter& painter);

    QWidget* m_header = nullptr;
    QList<QWidget*> m_pages;
    QStringList m_captions;
    int m_tabsPerRow;
    int m_tabHeight;
    int m_current = 0;
    QFont m_tabFont;
};

} // namespace forms
