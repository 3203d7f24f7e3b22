#include "forms/look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace forms {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
}

void applyLook(QApplication& app)
{
    // Fusion looks the same on every desktop, so the designed sizes fit everywhere.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    // The windows were drawn for an 8 point sans serif at 96 dpi: 11 pixels.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    app.setFont(font);
}

} // namespace forms
