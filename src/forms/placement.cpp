#include <QHash>
#include <QPoint>

#include "forms/form.h"

namespace forms {

Design placedInContainers(Design design)
{
    QHash<QString, QPoint> origins; // each container's top-left corner in the client area
    for (Control& row : design) {
        const QString container = row.parent.section(QLatin1Char(':'), 0, 0);
        const QPoint origin = origins.value(container);
        Q_ASSERT_X(container.isEmpty() || origins.contains(container), "placedInContainers", qPrintable(row.name));
        if (row.kind != Kind::Line)
            origins.insert(row.name, QPoint(row.left, row.top));
        row.left -= origin.x();
        row.top -= origin.y();
        if (row.kind == Kind::Line) { // the second point stands in width and height
            row.width -= origin.x();
            row.height -= origin.y();
        }
    }
    return design;
}

} // namespace forms
