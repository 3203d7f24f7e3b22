// The least a Qt Widgets program does to put a window on the screen: the yardstick that
// dremlin's start-up is timed against. With DREMLIN_EXIT_WHEN_SHOWN=1 it leaves as soon as
// the window is exposed, as dremlin does.
#include <QApplication>
#include <QLabel>

#include "forms/startuptiming.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    forms::ExitWhenShown exitWhenShown(application);
    QLabel window(QStringLiteral("Pelvor"));
    window.setFixedSize(295, 214);
    window.show();
    return application.exec();
}
