#include "kit/services/WebEngineRuntime.h"

#include "kit/graphics/GraphicsRuntime.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <mutex>
#include <unistd.h>

namespace kit {

namespace {

void createWidgetApplication()
{
    graphics::choosePlatform();
    // The application keeps references to both for its whole life.
    static int argc = 1;
    static char name[] = "tarvel";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

// The engine reads its switches when its first page is made. Pages are drawn in software so that they
// draw the same on every display, with or without a graphics card, and offscreen. Its sandbox cannot run as
// root (CI runs the tests so), so there it is off; a user's own process keeps it.
void setEngineSwitches()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine describes its set-up on the console at start; that is not the program's to say.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
}

} // namespace

void ensureWebEngineRuntime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QCoreApplication::instance())
            createWidgetApplication();
        setEngineSwitches();
    });
}

bool canShowWebPages() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace kit
