#include "kit/services/WebEngineRuntime.h"

#include "kit/graphics/GraphicsRuntime.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace kit {

namespace {

// What the engine's variables held before its switches were set: the programs this one starts get these.
struct UserValues {
    std::mutex mutex;
    std::map<QString, std::optional<QByteArray>> byName;
};

UserValues& userValues()
{
    static auto* values = new UserValues; // never freed: programs may be started at exit
    return *values;
}

void setForEngine(const char* name, const QByteArray& value)
{
    {
        std::lock_guard lock(userValues().mutex);
        std::optional<QByteArray> before;
        if (qEnvironmentVariableIsSet(name))
            before = qgetenv(name);
        userValues().byName.try_emplace(QString::fromUtf8(name), before);
    }
    qputenv(name, value);
}

// The engine reads its switches when its first page is made. Pages are drawn in software so that they
// draw the same on every display, with or without a graphics card, and offscreen. Its sandbox cannot run as
// root (CI runs the tests so), so there it is off; a user's own process keeps it.
void setEngineSwitches()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        setForEngine("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    if (geteuid() == 0)
        setForEngine("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine describes its set-up on the console at start; that is not the program's to say.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
}

} // namespace

void ensureWebEngineRuntime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        graphics::ensureRuntime();
        setEngineSwitches();
    });
}

QProcessEnvironment environmentForStartedPrograms()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::lock_guard lock(userValues().mutex);
    for (const auto& [name, before] : userValues().byName) {
        if (before)
            environment.insert(name, QString::fromLocal8Bit(*before));
        else
            environment.remove(name);
    }
    return environment;
}

bool canShowWebPages() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace kit
