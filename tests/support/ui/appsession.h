#pragma once

// A fixture for tests that drive the program's own windows. Header-only: it needs the
// whole program (window registry, store, legends), which the forms tests do not link.

#include <QStringList>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "shell/windows.h"
#include "store/settingsstore.h"
#include "support/ui/uisupport.h"

namespace shell {
inline void PrintTo(Window window, std::ostream* os)
{
    static const char* const names[] = {"Menu",     "About", "Armature", "General", "Metal",     "Ripa",
                                        "Prefa",    "Treillis", "Tosk",  "ArmAuto", "ListeFers", "Coffrage"};
    *os << names[int(window)];
}
} // namespace shell

namespace uitest {

// Each test starts with an empty store, a demo installation (French catalogue, no var.ini,
// no [VPelvor]), the program's windows registered and every dialog answered by the test.
// The program's end is recorded and closes every window, as the real program does; the
// registry's last-window handler is recorded too, then ends the program as by default.
// Prepare the installation in the test body, then call start().
class AppSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::settings().clear();
        shell::resetWindows();
        app::registerWindows();
        shell::setLastWindowClosedHandler([this] {
            ++lastWindowClosedCount;
            platform::quitProgram();
        });
    }

    void TearDown() override
    {
        shell::unloadAll();
        settle();
        shell::resetWindows();
        settle();
        store::settings().clear();
        EXPECT_EQ(prompter.pendingAnswers(), 0) << "answers left unused";
        EXPECT_EQ(filePicker.pendingAnswers(), 0) << "file names left unused";
    }

    // Runs start-up with the arguments after the program name, then lets the program settle;
    // returns the window opened, or nullptr.
    forms::Form* start(const QStringList& arguments = {})
    {
        app::Main(arguments);
        settle();
        for (shell::Window w : allWindows())
            if (forms::Form* form = shell::loadedWindow(w))
                return form;
        return nullptr;
    }

    // Writes var.ini when a text is given, starts the program with a page word and waits
    // until the page is shown and active; returns the page, or nullptr.
    template <class Page> Page* openPage(const char* word, const QString& varIni = QString())
    {
        if (!varIni.isNull())
            install.writeText(install.varIni(), varIni);
        auto* page = qobject_cast<Page*>(start({QLatin1String(word)}));
        EXPECT_TRUE(page) << word;
        if (page) {
            EXPECT_TRUE(showAndActivate(page)) << word;
        }
        return page;
    }

    // The windows loaded now.
    static QList<shell::Window> loadedWindows()
    {
        QList<shell::Window> loaded;
        for (shell::Window w : allWindows())
            if (shell::loadedWindow(w))
                loaded.append(w);
        return loaded;
    }

    static QList<shell::Window> allWindows()
    {
        using shell::Window;
        return {Window::Menu,  Window::About,    Window::Armature, Window::General,
                Window::Metal, Window::Ripa,     Window::Prefa,    Window::Treillis,
                Window::Tosk,  Window::ArmAuto,  Window::ListeFers, Window::Coffrage};
    }

    // Registers a bare window in place of a page that is not built yet, so that opening a
    // page can be tested whatever pages exist.
    static void standInFor(shell::Window page)
    {
        if (!shell::isAvailable(page))
            shell::registerWindow(page, [] { return new forms::Form(QStringLiteral("stand-in"), 3000, 2000, {}); });
    }

    DemoInstall install;
    RecordingPrompter prompter;
    RecordingFilePicker filePicker;
    ProgramEnd programEnd{[] { shell::unloadAll(); }};
    int lastWindowClosedCount = 0;
};

} // namespace uitest
