#include <QImage>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

#include "forms/controls.h"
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

} // namespace
