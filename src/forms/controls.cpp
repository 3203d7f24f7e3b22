#include "forms/controls.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QSvgRenderer>
#include <cmath>

#include "forms/form.h"

namespace forms {

namespace {

// How a block's edges that fall between device pixels are moved onto them.
enum class Snap {
    Nearest, // the nearest device pixel edge: a line keeps its thickness within a device pixel
    Outward, // the block covers every device pixel it touches: it also meets what is drawn
             // without snapping, as a slanted stroke is
};

// Fills a block of whole logical pixels with its edges on whole device pixels. Every edge is
// moved where it falls on the window's device pixels, so blocks of different widgets that meet
// at 100 % still meet at any scale, and a block at a widget's edge stays inside the widget.
void fillWhole(QPainter& painter, const QRect& pixels, const QColor& color, Snap snap = Snap::Nearest)
{
    if (pixels.isEmpty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const QRectF exact = toDevice.mapRect(QRectF(pixels));
    // A hair's breadth, so that an edge on a device pixel edge, give or take the rounding of
    // the mapping, stays where it is.
    constexpr qreal kHair = 1.0 / 64;
    const auto start = [snap](qreal edge) { return snap == Snap::Nearest ? qRound(edge) : int(std::floor(edge + kHair)); };
    const auto end = [snap](qreal edge) { return snap == Snap::Nearest ? qRound(edge) : int(std::ceil(edge - kHair)); };
    const int left = start(exact.left());
    const int top = start(exact.top());
    const QRectF snapped(left, top, std::max(1, end(exact.right()) - left), std::max(1, end(exact.bottom()) - top));
    painter.fillRect(toDevice.inverted().mapRect(snapped), color);
}

// The whole pixels a level or upright line covers at 100 %: across, the pen's width from half
// of it before the line; along, a thin line covers both end points, a thick one stops before
// its last point.
QRect wholePixelsOfLine(QPoint from, QPoint to, int width)
{
    const bool upright = from.x() == to.x();
    const int across = (upright ? from.x() : from.y()) - width / 2;
    const int start = upright ? std::min(from.y(), to.y()) : std::min(from.x(), to.x());
    const int length = std::abs(upright ? to.y() - from.y() : to.x() - from.x()) + (width == 1 ? 1 : 0);
    return upright ? QRect(across, start, width, length) : QRect(start, across, length, width);
}

} // namespace

// ---- ImageBox ---------------------------------------------------------------------------

ImageBox::ImageBox(QWidget* parent) : QFrame(parent) {}

void ImageBox::setPicture(const QString& resource)
{
    delete m_svg;
    m_svg = nullptr;
    m_pixmap = QPixmap();
    m_svgResource.clear();
    // A drawing is read when it is first drawn: the pictures of the tabs not shown cost
    // nothing at opening.
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        m_svgResource = resource;
    else if (!resource.isEmpty())
        m_pixmap.load(resource);
    update();
}

void ImageBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void ImageBox::setBorder(bool border)
{
    setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void ImageBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (!m_svg && !m_svgResource.isEmpty())
        m_svg = new QSvgRenderer(m_svgResource, this);
    if (m_svg && m_svg->isValid()) {
        QRectF target = area;
        if (!m_stretch)
            target = QRectF(area.topLeft(), m_svg->defaultSize());
        m_svg->render(&painter, target);
    } else if (!m_pixmap.isNull()) {
        if (m_stretch)
            painter.drawPixmap(area, m_pixmap);
        else
            painter.drawPixmap(area.topLeft(), m_pixmap);
    }
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

QIcon pictureIcon(const QString& resource)
{
    QIcon icon;
    if (!resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return QIcon(resource);
    QSvgRenderer svg(resource);
    if (!svg.isValid())
        return icon;
    // Up to the sizes a title bar asks for on a desktop scaled to 200 %.
    for (int side : {16, 24, 32, 48, 64, 96}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// ---- FrameBox ---------------------------------------------------------------------------

FrameBox::FrameBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void FrameBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Four bands one pixel wide, each snapped to the screen's pixels: a pen line a pixel wide
    // can fall between device pixels at a fractional scale and be clipped away with the edge.
    const QRect border = rect().adjusted(0, metrics.height() / 2, 0, 0);
    const QColor line = palette().color(QPalette::Mid);
    fillWhole(painter, QRect(border.left(), border.top(), border.width(), 1), line);
    fillWhole(painter, QRect(border.left(), border.bottom(), border.width(), 1), line);
    fillWhole(painter, QRect(border.left(), border.top(), 1, border.height()), line);
    fillWhole(painter, QRect(border.right(), border.top(), 1, border.height()), line);
    if (title().isEmpty())
        return;
    const QRect text(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter, title());
}

// ---- CheckBox -------------------------------------------------------------------------

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

bool CheckBox::wraps() const
{
    return height() >= 2 * fontMetrics().lineSpacing();
}

QRect CheckBox::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    return QRect(indicator.right() + 1 + gap, 0, width() - indicator.right() - 1 - gap, height());
}

bool CheckBox::captionFits() const
{
    if (!wraps())
        return sizeHint().width() <= width();
    const QRect area = captionRect();
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, area.width(), 10000),
                                                    Qt::AlignLeft | Qt::TextWordWrap, text());
    return needed.width() <= area.width() && needed.height() <= area.height();
}

void CheckBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // A box designed lower than the style's check box: the check box shrinks to the box's
    // height rather than lose its bottom edge.
    const bool low = indicator.rect.height() > height();
    if (!wraps() && !low) {
        QCheckBox::paintEvent(event);
        return;
    }
    if (low)
        indicator.rect = QRect(indicator.rect.left(), 0, height(), height());
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const QRect area = captionRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | (wraps() ? Qt::TextWordWrap : 0);
    painter.drawItemText(area, flags, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics().boundingRect(area, flags, text()).adjusted(-1, 0, 1, 0).intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool CheckBox::hitButton(const QPoint& pos) const
{
    return wraps() ? rect().contains(pos) : QCheckBox::hitButton(pos);
}

void CheckBox::nextCheckState()
{
    // A grayed box counts as checked, so a click clears it.
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

// ---- LineControl ------------------------------------------------------------------------

LineControl::LineControl(QWidget* parent, QPoint from, QPoint to, int width, QColor color)
    : QWidget(parent), m_from(from), m_to(to), m_width(std::max(1, width)), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Room for a round end, or for an end cut along a line at 45 degrees a pixel away.
    const int margin = (m_width + 1) / 2 + 1;
    setGeometry(QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin));
}

std::optional<QLineF> LineControl::lineUnder(QPoint end) const
{
    constexpr qreal kOnLine = 1.0; // the designs place an end on a line to the nearest pixel
    const QLineF stroke(m_from, m_to);
    for (const QObject* child : parentWidget()->children()) {
        const auto* other = qobject_cast<const LineControl*>(child);
        // An outline the stroke fills up to is much finer than the stroke; strokes of one fill
        // that meet keep their round ends, which fill the corners between them.
        if (!other || other == this || other->m_from == other->m_to || 2 * other->m_width > m_width)
            continue;
        const QLineF line(other->m_from, other->m_to);
        const QPointF along = line.p2() - line.p1();
        const qreal length = line.length();
        const qreal sine = std::abs(stroke.dx() * along.y() - stroke.dy() * along.x()) / (stroke.length() * length);
        if (sine < M_SQRT1_2)
            continue;
        const QPointF offset = QPointF(end) - line.p1();
        const qreal at = (offset.x() * along.x() + offset.y() * along.y()) / length;
        const qreal off = std::abs(offset.x() * along.y() - offset.y() * along.x()) / length;
        // An end at a corner of the shape, where the line ends too, keeps its round end.
        if (off <= kOnLine && at > kOnLine && at < length - kOnLine)
            return line;
    }
    return std::nullopt;
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPoint from = m_from - pos();
    QPoint to = m_to - pos();
    const bool thick = m_width > 1;
    // An end on a crossing line: the stroke runs on past it and is clipped along the line, so it
    // ends exactly there, whatever the angle, neither short of it nor round beyond it.
    bool cut[2] = {false, false};
    if (thick && m_from != m_to) {
        QPainterPath kept;
        kept.addRect(QRectF(rect()));
        const QPointF ahead = QLineF(from, to).unitVector().p2() - QLineF(from, to).unitVector().p1();
        const int runOn = (m_width + 1) / 2 + 1;
        for (int end = 0; end < 2; ++end) {
            const std::optional<QLineF> line = lineUnder(end == 0 ? m_from : m_to);
            if (!line)
                continue;
            cut[end] = true;
            const QLineF edge = line->translated(-QPointF(pos()));
            const QPointF inward = end == 0 ? ahead : -ahead;
            // The half of the plane on the stroke's side of the line.
            constexpr qreal kFar = 1e4;
            const QPointF along = edge.unitVector().p2() - edge.unitVector().p1();
            QPointF normal(-along.y(), along.x());
            if (normal.x() * inward.x() + normal.y() * inward.y() < 0)
                normal = -normal;
            QPainterPath side;
            side.addPolygon(QPolygonF({edge.p1() - along * kFar, edge.p2() + along * kFar,
                                       edge.p2() + along * kFar + normal * kFar, edge.p1() - along * kFar + normal * kFar}));
            kept = kept.intersected(side);
            (end == 0 ? from : to) -= (inward * runOn).toPoint();
        }
        if (cut[0] || cut[1])
            painter.setClipPath(kept);
    }
    // The sketches fill shapes with level and upright strokes side by side, and with slanted
    // ones. Drawn as blocks of whole pixels, snapped to the screen's pixels, they stay joined at
    // a fractional scale, where pen edges halfway between device pixels would leave seams; a
    // thick stroke covers every device pixel it touches, so that it meets the slanted ones too.
    if (from.x() == to.x() || from.y() == to.y()) {
        fillWhole(painter, wholePixelsOfLine(from, to, m_width), m_color, thick ? Snap::Outward : Snap::Nearest);
        if (!thick)
            return;
    }
    // A wide pen ends round, as the platform's do: the strokes of a filled arrowhead cover the
    // corners between them. The ends are also drawn as whole discs, centred as the pen is (an
    // odd width has its spare pixel to the right and below): a round cap alone is a polygon
    // inside its circle, which leaves single pixels empty where two strokes' corners meet.
    painter.setPen(QPen(m_color, m_width, Qt::SolidLine, thick ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin));
    painter.drawLine(from, to);
    if (!thick)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const qreal spare = m_width % 2 ? 0.5 : 0.0;
    for (int end = 0; end < 2; ++end)
        if (!cut[end])
            painter.drawEllipse(QPointF(end == 0 ? from : to) + QPointF(spare, spare), m_width / 2.0, m_width / 2.0);
}

// ---- ShapeControl -----------------------------------------------------------------------

ShapeControl::ShapeControl(QWidget* parent, Form form, int borderWidth, QColor color)
    : QWidget(parent), m_form(form), m_border(std::max(1, borderWidth)), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box = rect();
    if (m_form == Form::Circle) {
        const qreal side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    // A border wider than the shape's half fills it completely.
    const qreal half = std::min(box.width(), box.height()) / 2;
    const qreal border = std::min<qreal>(m_border, half);
    const QRectF inner = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(m_color, border));
    painter.setBrush(Qt::NoBrush);
    if (m_form == Form::Circle)
        painter.drawEllipse(inner);
    else
        painter.drawRect(inner);
}

// ---- PushButton, OptionButton -----------------------------------------------------------

namespace {

bool isPlainKey(const QKeyEvent* event)
{
    return !(event->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    // Editable through an edit field of its own: setEditable would also build the window of
    // the drop-down list, which can wait for the first drop-down.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void ComboBox::showPopup()
{
    QComboBox::showPopup();
    // The list exists from the first drop-down on.
    if (!m_listWatched) {
        view()->installEventFilter(this);
        m_listWatched = true;
    }
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::ShortcutOverride && view()->isVisible()
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        hidePopup();
        event->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Not a dialog's default button: it is drawn as designed and only Enter on it presses it.
    setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isPlainKey(event)) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

QList<QAbstractButton*> OptionButton::reachableInTabOrder(const QButtonGroup* group)
{
    QList<QAbstractButton*> options;
    const QList<QAbstractButton*> members = group->buttons();
    if (members.isEmpty())
        return options;
    QWidget* window = members.first()->window();
    const auto* form = qobject_cast<const Form*>(window);
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        auto* option = qobject_cast<QAbstractButton*>(w);
        if (option && members.contains(option) && option->isEnabled() && option->isVisibleTo(window)
            && (!form || form->keyboardReaches(option)))
            options.append(option);
    }
    return options;
}

QAbstractButton* OptionButton::tabStop(const QButtonGroup* group)
{
    const QList<QAbstractButton*> options = reachableInTabOrder(group);
    for (QAbstractButton* option : options)
        if (option->isChecked())
            return option;
    return options.value(0);
}

void OptionButton::setCheckedAlone(QAbstractButton* option, bool on)
{
    QButtonGroup* group = option->group();
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    const bool autoExclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(on);
    option->setAutoExclusive(autoExclusive);
    if (group)
        group->setExclusive(exclusive);
}

void OptionButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Select) && isChecked() && isPlainKey(event)) {
        event->accept();
        return;
    }
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
    if ((forward || backward) && isPlainKey(event) && group()) {
        event->accept();
        const QList<QAbstractButton*> options = reachableInTabOrder(group());
        const int at = options.indexOf(this);
        if (at < 0 || options.size() < 2)
            return;
        QAbstractButton* next = options[(at + (forward ? 1 : options.size() - 1)) % options.size()];
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (!next->isChecked())
            next->click();
        return;
    }
    QRadioButton::keyPressEvent(event);
}

// ---- TabControl -------------------------------------------------------------------------

class TabHeader : public QWidget {
public:
    explicit TabHeader(TabControl* tabs) : QWidget(tabs), m_tabs(tabs) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_tabs->paintHeader(painter);
    }

private:
    TabControl* m_tabs;
};

TabControl::TabControl(QWidget* parent, int tabCount, int tabsPerRow, int tabHeightPx)
    : QWidget(parent), m_tabsPerRow(std::max(1, tabsPerRow)), m_tabHeight(tabHeightPx)
{
    // Opaque, as a window of its own: what the design draws on the window beneath it stays
    // hidden, between the tabs too.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < tabCount; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        m_pages.append(page);
        m_captions.append(QString());
    }
    m_header = new TabHeader(this);
    m_tabFont = font();
    placePages();
}

int TabControl::headerHeight() const
{
    const int rows = (count() + m_tabsPerRow - 1) / m_tabsPerRow;
    return rows * m_tabHeight;
}

QRect TabControl::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const int rows = (count() + m_tabsPerRow - 1) / m_tabsPerRow;
    const int row = index / m_tabsPerRow;
    const int column = index % m_tabsPerRow;
    // The row of the selected tab stands next to the page, as on a property sheet.
    const int fromPage = (row - m_current / m_tabsPerRow + rows) % rows;
    // Every row spans the full width, as the tabs of a property sheet do.
    const int left = column * width() / m_tabsPerRow;
    const int right = (column + 1) * width() / m_tabsPerRow;
    const int top = (rows - 1 - fromPage) * m_tabHeight;
    return QRect(left, top, right - left, m_tabHeight);
}

QWidget* TabControl::pageOf(const QWidget* control, TabControl** tabs, int* index)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* owner = qobject_cast<TabControl*>(w->parentWidget())) {
            const int tab = owner->m_pages.indexOf(const_cast<QWidget*>(w));
            if (tab >= 0) {
                if (tabs)
                    *tabs = owner;
                if (index)
                    *index = tab;
                return const_cast<QWidget*>(w);
            }
        }
    }
    return nullptr;
}

bool TabControl::isInFront(const QWidget* control)
{
    TabControl* tabs = nullptr;
    int index = -1;
    for (const QWidget* w = control; (w = pageOf(w, &tabs, &index)); w = tabs)
        if (tabs->tab() != index)
            return false;
    return true;
}

void TabControl::bringToFront(const QWidget* control)
{
    TabControl* tabs = nullptr;
    int index = -1;
    for (const QWidget* w = control; (w = pageOf(w, &tabs, &index)); w = tabs)
        tabs->setTab(index);
}

void TabControl::setTab(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    placePages();
    update();
    m_header->update();
    emit tabChanged(previous);
}

void TabControl::stepByKeyboard(int step)
{
    if (!isEnabled() || !isVisible() || count() == 0)
        return;
    const int target = ((m_current + step) % count() + count()) % count();
    setFocus(Qt::ShortcutFocusReason);
    if (window()->focusWidget() == this)
        setTab(target);
}

void TabControl::setCaption(const QString& caption)
{
    setTabCaption(m_current, caption);
}

void TabControl::setTabCaption(int index, const QString& caption)
{
    if (index < 0 || index >= count())
        return;
    m_captions[index] = caption;
    m_header->update();
}

void TabControl::setTabFont(const QFont& font)
{
    m_tabFont = font;
    m_header->update();
}

void TabControl::stackPages()
{
    m_header->raise();
    // A press on the header that no control of the page takes comes to mousePressEvent.
    for (QWidget* page : std::as_const(m_pages))
        page->raise();
}

void TabControl::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < count() && event->button() == Qt::LeftButton; ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            setFocus(Qt::MouseFocusReason);
            setTab(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TabControl::placePages()
{
    m_header->setGeometry(0, 0, width(), headerHeight());
    for (int i = 0; i < count(); ++i) {
        // Far away but not hidden, so the page's controls keep their place in the focus chain.
        const QPoint at = i == m_current ? QPoint(0, 0) : QPoint(-30000, 0);
        m_pages[i]->setGeometry(QRect(at, size()));
    }
}

void TabControl::resizeEvent(QResizeEvent*)
{
    placePages();
}

void TabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect body = rect().adjusted(0, headerHeight() - 1, -1, -1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(body.topLeft(), body.bottomLeft());
    painter.drawLine(body.topLeft(), body.topRight());
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(body.bottomLeft(), body.bottomRight());
    painter.drawLine(body.topRight(), body.bottomRight());
}

namespace {

// Where a tab's caption is drawn within the tab.
QRect captionRect(const QRect& tab)
{
    return tab.adjusted(3, 0, -3, 0);
}

} // namespace

QFont TabControl::captionFont(int index) const
{
    QFont font = m_tabFont;
    const QRect room = captionRect(tabRect(index).adjusted(0, 2, -1, 0));
    const QString caption = m_captions.value(index);
    const auto fits = [&] {
        const QRect needed = QFontMetrics(font).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    // Down to a size that can still be read; a caption longer than that is cut.
    constexpr int kSmallestPixels = 9;
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    while (font.pixelSize() > kSmallestPixels && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void TabControl::paintHeader(QPainter& painter)
{
    for (int i = 0; i < count(); ++i) {
        const bool selected = i == m_current;
        QRect r = tabRect(i).adjusted(0, 2, -1, 0);
        if (selected)
            r.adjust(0, -2, 0, 1);
        painter.fillRect(r, selected ? palette().color(QPalette::Window)
                                     : palette().color(QPalette::Button).darker(104));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.bottomLeft(), r.topLeft());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(r.topRight(), r.bottomRight());
        if (!selected) {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(captionFont(i));
        painter.drawText(captionRect(r), Qt::AlignCenter | Qt::TextWordWrap, m_captions[i]);
        if (selected && hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = r.adjusted(4, 4, -4, -4);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
}

void TabControl::keyPressEvent(QKeyEvent* event)
{
    // Only its own keys: an arrow a field of a page leaves unused must not change the tab
    // under the field, which would keep the focus out of sight.
    if (!hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        setTab((m_current + count() - 1) % count());
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setTab((m_current + 1) % count());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TabControl::focusInEvent(QFocusEvent* event)
{
    m_header->update();
    QWidget::focusInEvent(event);
}

void TabControl::focusOutEvent(QFocusEvent* event)
{
    m_header->update();
    QWidget::focusOutEvent(event);
}

} // namespace forms
