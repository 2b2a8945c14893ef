#include "kit/graphics/GraphicsRuntime.h"

#include "kit/foundation/Assert.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdlib>
#include <mutex>

namespace kit::graphics {

namespace {

constexpr const char* interFolder = "/usr/share/fonts/opentype/inter/";
constexpr const char* interFaces[] = {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                                      "Inter-Bold.otf"};

bool hasDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void choosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void registerInter()
{
    for (const char* face : interFaces) {
        // A missing face leaves fontconfig's Inter (or a fallback) in place; text still draws.
        QFontDatabase::addApplicationFont(QString::fromUtf8(interFolder) + QString::fromUtf8(face));
    }
}

std::once_flag made;

void makeApplication(int& argc, char** argv)
{
    // Two kinds of application object would make what works depend on who came first.
    KIT_ASSERT(!QCoreApplication::instance(), "Qt's application object is made by the graphics runtime alone");
    choosePlatform();
    new QApplication(argc, argv); // lives until the process ends
    registerInter();
}

} // namespace

void startRuntime(int& argc, char** argv)
{
    std::call_once(made, [&] { makeApplication(argc, argv); });
}

void ensureRuntime()
{
    // The application keeps references to both for its whole life.
    static int argc = 1;
    static char name[] = "tarvel";
    static char* argv[] = {name, nullptr};
    std::call_once(made, [] { makeApplication(argc, argv); });
}

const char* systemFontFamily() { return "Inter"; }

} // namespace kit::graphics

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps caches of the faces it scanned without freeing them at exit; x265 (the test movies'
// HEVC encoder) loses its frame filters' buffers when it closes; the web engine keeps objects of its own
// for the life of the process. None is ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libx265.so\nleak:libQt6WebEngineCore.so\n"; }
#endif
