#include <QApplication>
#include <gtest/gtest.h>

#include "forms/look.h"
#include "support/core/coresupport.h"

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The toolkit, the font libraries and the platform plugin keep what they allocate until the
// process ends, so a leak report here would be theirs; the core tests keep leak detection on.
// ASAN_OPTIONS still overrides this.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace {

void setIfUnset(const char* name, const char* value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

} // namespace

int main(int argc, char** argv)
{
    // A test program runs as it is, without extra environment: no display needed, and the
    // designed 96 dpi at a scale of 1 unless a test entry asks for another screen
    // (DREMLIN_SCALE names the scale it sets up).
    setIfUnset("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("DREMLIN_SCALE")) {
        setIfUnset("QT_ENABLE_HIGHDPI_SCALING", "0");
        setIfUnset("QT_FONT_DPI", "96");
    }
    forms::prepareEnvironment();
    QApplication app(argc, argv);
    forms::applyLook(app);
    // A caret that blinks makes a picture of a window depend on the moment it is taken; tests
    // compare pictures taken at moments a busy machine moves apart.
    QApplication::setCursorFlashTime(0);
    testsupport::useStateHomeOf(::geteuid());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
