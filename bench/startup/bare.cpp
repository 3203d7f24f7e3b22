// The least a Qt Widgets program does to put a window on the screen: the yardstick that
// dremlin's start-up is timed against. With DREMLIN_EXIT_WHEN_SHOWN=1 it leaves as soon as
// the window is exposed, as dremlin does.
#include <QApplication>
#include <QLabel>
#include <QWindow>
#include <cstdlib>

namespace {

class ExitWhenExposed final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Queued, so that the window first handles the event and paints itself; left once the
        // display has the picture, and at once: the time measured ends there, not after clean-up.
        const auto* window = event->type() == QEvent::Expose ? qobject_cast<QWindow*>(watched) : nullptr;
        if (window && window->isExposed())
            QMetaObject::invokeMethod(qApp, [] {
                QGuiApplication::sync();
                std::_Exit(0);
            }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ExitWhenExposed exitWhenExposed;
    if (qEnvironmentVariableIntValue("DREMLIN_EXIT_WHEN_SHOWN"))
        application.installEventFilter(&exitWhenExposed);
    QLabel window(QStringLiteral("Pelvor"));
    window.setFixedSize(295, 214);
    window.show();
    return application.exec();
}
