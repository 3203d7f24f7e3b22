#include <QImage>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/pagetable.h"
#include "forms/controls.h"
#include "forms/twips.h"
#include "pages/template/settingspage.h"
#include "support/ui/appsession.h"

namespace {

// The scale the test program's screen was set up with (DREMLIN_SCALE), 1 when none was.
double desktopScale()
{
    return qEnvironmentVariableIsSet("DREMLIN_SCALE") ? qEnvironmentVariable("DREMLIN_SCALE").toDouble() : 1.0;
}

// The controls of a kind that the window shows whole, on the tab in front.
template <class T> QList<T*> shownOnPage(QWidget* page)
{
    QList<T*> shown;
    for (T* control : page->findChildren<T*>())
        if (control->isVisibleTo(page) && forms::TabControl::isInFront(control)
            && page->rect().contains(QRect(control->mapTo(page, QPoint(0, 0)), control->size())))
            shown.append(control);
    return shown;
}

class Drawing : public uitest::AppSession {};

// A line of a page's design, in the page's logical pixels.
QLineF designedLine(const char* word, const forms::Form* page, const char* name)
{
    const auto entry = std::find_if(app::pages().begin(), app::pages().end(), [&](const app::PageEntry& e) {
        return e.word && qstrcmp(e.word, word) == 0;
    });
    const forms::Design design = entry->design();
    const auto row = std::find_if(design.begin(), design.end(), [&](const forms::Control& c) { return c.name == QLatin1String(name); });
    const QWidget* container = page->control(QLatin1String(name))->parentWidget();
    const auto at = [&](int x, int y) { return QPointF(container->mapTo(page, QPoint(forms::px(x), forms::px(y)))); };
    return QLineF(at(row->left, row->top), at(row->width, row->height));
}

// The sketches are strokes side by side, each its own line control; the frames' borders lie
// on the frames' edges. On a screen scaled to a fraction, edges fall between device pixels:
// the strokes must still join as they do at 100 %, and no border may fall outside its frame.
// Run at 100 % with the other tests, and on its own on screens scaled to 125, 150, 175 and
// 200 % (DREMLIN_SCALE).
TEST_F(Drawing, SketchesAndFrameBordersAreWholeAtTheDesktopsScale)
{
    const double scale = desktopScale();
    const struct {
        const char* word;
        int tab;
    } cases[] = {{"VArm", 2}, {"VPrefa", 1}, {"VRipa", 1}, {"VArm", 0}};
    const QRgb ink = qRgb(0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " tab " + std::to_string(c.tab));
        auto* page = openPage<page::SettingsPage>(c.word);
        ASSERT_TRUE(page);
        ASSERT_DOUBLE_EQ(page->devicePixelRatioF(), scale);
        page->tabControl()->setTab(c.tab);
        uitest::settle();
        uitest::screenshot(page, QStringLiteral("%1_tab%2_scale%3").arg(QLatin1String(c.word)).arg(c.tab).arg(scale));
        // What the window shows, and the same window drawn at 100 % for comparison.
        const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), (QSizeF(page->size()) * scale).toSize());
        QImage designed(page->size(), QImage::Format_RGB32);
        designed.setDevicePixelRatio(1);
        page->render(&designed);

        // Every device pixel whose centre lies well inside the sketch at 100 % (a pixel drawn with
        // every pixel two around it; a slanted edge is drawn finer at a larger scale) is drawn at
        // this scale too: no seam runs through a sketch.
        const auto inkedAround = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (!designed.rect().contains(x + dx, y + dy) || designed.pixel(x + dx, y + dy) != ink)
                        return false;
            return true;
        };
        int inside = 0;
        QStringList seams; // device pixels, with the stroke they lie in
        for (forms::LineControl* line : shownOnPage<forms::LineControl>(page)) {
            const QRect area(line->mapTo(page, QPoint(0, 0)), line->size());
            const QRect device = QRectF(QRectF(area).topLeft() * scale, QRectF(area).size() * scale).toRect();
            for (int y = device.top(); y <= device.bottom(); ++y)
                for (int x = device.left(); x <= device.right(); ++x) {
                    const QPoint designedAt(int((x + 0.5) / scale), int((y + 0.5) / scale));
                    if (!area.contains(designedAt) || !inkedAround(designedAt.x(), designedAt.y()))
                        continue;
                    ++inside;
                    if (shot.pixel(x, y) != ink)
                        seams << QStringLiteral("%1,%2 in %3").arg(x).arg(y).arg(line->objectName());
                }
        }
        EXPECT_EQ(seams.size(), 0) << qPrintable(seams.mid(0, 8).join(QStringLiteral("; ")));
        if (c.tab != 0) {
            EXPECT_GT(inside, 500) << "the arrow is drawn";
        }

        // The left, right and bottom sides of every frame have their border line within the
        // frame's outermost device pixels.
        for (forms::FrameBox* frame : shownOnPage<forms::FrameBox>(page)) {
            const QRgb border = frame->palette().color(QPalette::Mid).rgb();
            const QRectF area(frame->mapTo(page, QPoint(0, 0)), frame->size());
            const int left = qRound(area.left() * scale), right = qRound(area.right() * scale) - 1;
            const int middle = qRound(area.center().y() * scale), bottom = qRound(area.bottom() * scale) - 1;
            const int reach = int(std::ceil(scale));
            const auto lined = [&](QPoint from, QPoint step) {
                for (int i = 0; i < reach; ++i)
                    if (shot.pixel(from + i * step) == border)
                        return true;
                return false;
            };
            const QString name = frame->objectName();
            EXPECT_TRUE(lined(QPoint(left, middle), QPoint(1, 0))) << qPrintable(name) << ": left";
            EXPECT_TRUE(lined(QPoint(right, middle), QPoint(-1, 0))) << qPrintable(name) << ": right";
            EXPECT_TRUE(lined(QPoint((left + right) / 2, bottom), QPoint(0, -1))) << qPrintable(name) << ": bottom";
        }
        shell::unloadAll();
        uitest::settle();
    }
}

// A filled arrowhead is its two slanted edges and the closing line, with thick strokes laid
// side by side between them. Wide pens end round, so the strokes cover the corners between
// them: every device pixel inside the outline is drawn, from where the fill strokes begin (nearer
// the tip, the edges' own strokes meet).
TEST_F(Drawing, FilledArrowheadsAreSolidAtTheDesktopsScale)
{
    const double scale = desktopScale();
    const struct {
        const char* word;
        int tab;
    } cases[] = {{"VPrefa", 1}, {"VRipa", 1}, {"VArm", 2}};
    const QRgb ink = qRgb(0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " at " + std::to_string(scale));
        auto* page = openPage<page::SettingsPage>(c.word);
        ASSERT_TRUE(page);
        page->tabControl()->setTab(c.tab);
        uitest::settle();
        const QLineF upper = designedLine(c.word, page, "Line6(4)");
        const QLineF lower = designedLine(c.word, page, "Line6(5)");
        ASSERT_EQ(upper.p1(), lower.p1()) << "both edges start at the tip";
        const QPolygonF outline({upper.p1(), upper.p2(), lower.p2()});
        qreal fillStart = upper.p2().x();
        for (const char* stroke : {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"}) {
            ASSERT_TRUE(page->control(QLatin1String(stroke))->isVisible()) << stroke << ": the head is filled";
            const QLineF line = designedLine(c.word, page, stroke);
            fillStart = std::min({fillStart, line.x1(), line.x2()});
        }

        const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect device = QRectF(outline.boundingRect().topLeft() * scale, outline.boundingRect().size() * scale).toAlignedRect();
        int inside = 0;
        QStringList holes;
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x) {
                const QPointF centre((x + 0.5) / scale, (y + 0.5) / scale);
                if (centre.x() < fillStart || !outline.containsPoint(centre, Qt::OddEvenFill))
                    continue;
                ++inside;
                if (shot.pixel(x, y) != ink)
                    holes << QStringLiteral("%1,%2").arg(x).arg(y);
            }
        EXPECT_GT(inside, 400 * scale * scale) << "the head is measured";
        EXPECT_EQ(holes.size(), 0) << "device pixels left empty: " << qPrintable(holes.mid(0, 12).join(QStringLiteral("; ")));
        uitest::screenshot(page, QStringLiteral("%1_arrow_scale%2").arg(QLatin1String(c.word)).arg(scale));
        shell::unloadAll();
        uitest::settle();
    }
}

// The reinforcement page's head is filled by upright strokes whose ends lie on its slanted
// edges: they fill it up to its outline and never pass it, so the head is a wedge with
// straight sides. No device pixel beside the head is inked farther from the outline than its
// own edges reach (half their width, and a device pixel for rounding). The closing line and
// the dimension line below it are left out of the count.
TEST_F(Drawing, TheFilledArrowheadStaysInsideItsOutlineAtTheDesktopsScale)
{
    const double scale = desktopScale();
    const QRgb ink = qRgb(0, 0, 0);
    auto* page = openPage<page::SettingsPage>("VArm");
    ASSERT_TRUE(page);
    page->tabControl()->setTab(2);
    uitest::settle();
    const QLineF upper = designedLine("VArm", page, "Line6(4)");
    const QLineF lower = designedLine("VArm", page, "Line6(5)");
    const QLineF closing(upper.p2(), lower.p2());
    const QPolygonF outline({upper.p1(), upper.p2(), lower.p2()});
    qreal fillStart = closing.x1();
    for (const char* stroke : {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"}) {
        const QLineF line = designedLine("VArm", page, stroke);
        ASSERT_EQ(line.x1(), line.x2()) << stroke << " is upright";
        fillStart = std::min(fillStart, line.x1());
    }
    // Farther than the round end of the widest stroke, 15 pixels, would reach.
    constexpr qreal kBeside = 10;
    const auto distanceTo = [](const QLineF& edge, const QPointF& p) {
        const QPointF d = edge.p2() - edge.p1();
        const qreal t = std::clamp(QPointF::dotProduct(p - edge.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
        return QLineF(p, edge.p1() + t * d).length();
    };
    const qreal reach = 1.0 + 1.0 / scale;
    const QRectF around(QPointF(fillStart - kBeside, outline.boundingRect().top() - kBeside),
                        QPointF(closing.x1() - 3, outline.boundingRect().bottom() + kBeside));
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect device = QRectF(around.topLeft() * scale, around.size() * scale).toAlignedRect();
    QStringList outside;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
            const QPointF centre((x + 0.5) / scale, (y + 0.5) / scale);
            if (shot.pixel(x, y) != ink || outline.containsPoint(centre, Qt::OddEvenFill))
                continue;
            if (std::min(distanceTo(upper, centre), distanceTo(lower, centre)) > reach)
                outside << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    EXPECT_EQ(outside.size(), 0) << "device pixels inked outside the head: "
                                 << qPrintable(outside.mid(0, 12).join(QStringLiteral("; ")));
    uitest::screenshot(page, QStringLiteral("VArm_head_scale%1").arg(scale));
}

} // namespace
