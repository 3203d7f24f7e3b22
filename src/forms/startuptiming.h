#pragma once

// Start-up and save timing (bench/startup): with DREMLIN_EXIT_WHEN_SHOWN=1 the program leaves
// as soon as its first window is on the screen; with DREMLIN_EXIT_WHEN_SHOWN=click:NAME it
// clicks the button of that name in its first window instead (click:cmdOK saves and ends a
// page, click:CmdCancel ends it without saving), so that a save is timed from outside as the
// difference of the two. Header-only, so that the bare Qt program the benchmark compares
// against uses the very same hook without linking the program.

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace forms {

class ExitWhenShown final : public QObject {
public:
    explicit ExitWhenShown(QGuiApplication& application)
    {
        const QString request = qEnvironmentVariable("DREMLIN_EXIT_WHEN_SHOWN");
        if (request.startsWith(QLatin1String("click:")))
            m_button = request.mid(6);
        if (!m_button.isEmpty() || request.toInt() != 0)
            application.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Queued, so that the window first handles the event and paints itself; left once the
        // display has the picture, and at once: the time measured ends there, not after clean-up.
        auto* window = event->type() == QEvent::Expose ? qobject_cast<QWindow*>(watched) : nullptr;
        if (!window || !window->isExposed())
            return false;
        if (m_button.isEmpty()) {
            QMetaObject::invokeMethod(qApp, [] {
                QGuiApplication::sync();
                std::_Exit(0);
            }, Qt::QueuedConnection);
        } else if (!m_first) {
            m_first = window;
            QPointer<QWidget> shown;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->windowHandle() == window)
                    shown = widget;
            // A user's click comes after what the window finishes right after its first paint
            // (posted while it paints): the click is posted behind it.
            QMetaObject::invokeMethod(qApp, [shown, name = m_button] {
                QMetaObject::invokeMethod(qApp, [shown, name] {
                    auto* button = shown ? shown->findChild<QAbstractButton*>(name) : nullptr;
                    if (!button || !button->isEnabled())
                        std::_Exit(3);
                    button->click();
                }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
        } else if (window != m_first) {
            // Another window after the click (a refusal, a question): the click did not end
            // the program, and no one is there to answer.
            std::_Exit(2);
        }
        return false;
    }

private:
    QString m_button;
    const QWindow* m_first = nullptr; // compared only: it may be gone
};

} // namespace forms
