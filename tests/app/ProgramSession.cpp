#include "tests/app/ProgramSession.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>

namespace tarvel::testing {

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // Counted on the clock: on a loaded machine one look (a tool's whole run) can take longer than a poll.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

ProgramHome::ProgramHome()
{
    QString runtime = path() + "/runtime";
    std::filesystem::create_directories(runtime.toStdString());
    std::filesystem::permissions(runtime.toStdString(), std::filesystem::perms::owner_all);
    environment.insert("HOME", path());
    environment.insert("XDG_CONFIG_HOME", path() + "/.config");
    environment.insert("XDG_CACHE_HOME", path() + "/.cache");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
}

XDisplay::~XDisplay() { stopProcess(server_); }

QString XDisplay::start()
{
    for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString("%1 is needed (scripts/setup installs it)").arg(tool);
    }
    // The server picks a free display itself and writes its number once it accepts clients.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x1200x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(5000))
        return "Xvfb did not start";
    if (!waitFor([&] { return server_.canReadLine() || server_.waitForReadyRead(50); }, 20000))
        return "Xvfb did not say which display it opened";
    name_ = ":" + QString::fromUtf8(server_.readLine()).trimmed();
    return {};
}

void XDisplay::useIn(QProcessEnvironment& environment) const
{
    environment.insert("DISPLAY", name_);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_SCALE_FACTOR", "1");
}

QProcessEnvironment XDisplay::toolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    useIn(environment);
    return environment;
}

QString XDisplay::xdotool(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(20000))
        tool.kill();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QStringList XDisplay::visibleWindowsOf(const QProcess& process) const
{
    return xdotool({"search", "--onlyvisible", "--pid", QString::number(process.processId())}).split('\n', Qt::SkipEmptyParts);
}

QString XDisplay::tarvelWindow() const
{
    return xdotool({"search", "--onlyvisible", "--name", "^Tarvel$"}).section('\n', 0, 0);
}

QImage XDisplay::grab(const QString& window) const
{
    QProcess ffmpeg;
    ffmpeg.setProcessEnvironment(toolEnvironment());
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "x11grab", "-draw_mouse", "0", "-window_id", window, "-i", name_,
                            "-frames:v", "1", "-f", "image2pipe", "-c:v", "png", "-"});
    if (!ffmpeg.waitForFinished(20000)) {
        ffmpeg.kill();
        return {};
    }
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

QImage XDisplay::settledGrab(const QString& window) const
{
    QImage last;
    for (int i = 0; i < 100; ++i) {
        QThread::msleep(300);
        QImage now = grab(window);
        if (!now.isNull() && now == last)
            return now;
        last = now;
    }
    return last;
}

} // namespace tarvel::testing
