#pragma once

// Start-up timing (bench/startup): with DREMLIN_EXIT_WHEN_SHOWN=1 the program leaves as soon
// as its first window is on the screen. Header-only, so that the bare Qt program the
// benchmark compares against uses the very same hook without linking the program.

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

namespace forms {

class ExitWhenShown final : public QObject {
public:
    explicit ExitWhenShown(QGuiApplication& application)
    {
        if (qEnvironmentVariableIntValue("DREMLIN_EXIT_WHEN_SHOWN"))
            application.installEventFilter(this);
    }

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

} // namespace forms
