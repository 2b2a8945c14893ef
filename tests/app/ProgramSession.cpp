#include "tests/app/ProgramSession.h"

#include "kit/testing/Harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

QString XDisplay::start(QSize size)
{
    for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString("%1 is needed (scripts/setup installs it)").arg(tool);
    }
    // The server picks a free display itself and writes its number once it accepts clients. It does not
    // start over each time its last client leaves (as a bare X server does, refusing connections while it
    // resets): the tools and the program come and go one after another, as on a desktop they never would.
    server_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", QString("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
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

QImage harnessPicture(kit::Harness& harness)
{
    QString path = QDir::temp().filePath(QString("tarvel-window-expected-%1.png").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(harness.screenshot(path.toStdString()).ok());
    QImage picture(path);
    QFile::remove(path);
    // The harness draws at the display's scale; the window under test is at one point per pixel.
    return picture.scaled(picture.size() / harness.profile().scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

double difference(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return 255;
    double total = 0;
    long counted = 0;
    for (int y = 0; y < one.height(); y += 2) {
        for (int x = 0; x < one.width(); x += 2) {
            QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            counted += 3;
        }
    }
    return total / counted;
}

std::string nearest(const QImage& picture, const std::map<std::string, QImage>& candidates)
{
    std::string best;
    double bestDifference = 256;
    for (const auto& [name, candidate] : candidates) {
        double d = difference(picture, candidate);
        if (d < bestDifference) {
            best = name;
            bestDifference = d;
        }
    }
    return best;
}

void ProgramWindowTest::SetUp()
{
    QString failure = display.start(screenSize);
    if (!failure.isEmpty())
        GTEST_FAIL() << failure.toStdString();
    display.useIn(home.environment);
    // Under the address sanitizer the program's leak check skips what the system libraries keep.
    home.environment.insert("LSAN_OPTIONS",
                            "suppressions=" + QDir::currentPath() + "/tests/leak-sanitizer.supp:print_suppressions=0");
}

void ProgramWindowTest::TearDown() { stopProcess(tarvel); }

void ProgramWindowTest::startTarvel()
{
    tarvel.setProcessEnvironment(home.environment);
    // Nothing reads the pipes while the test waits; a full one would hold the program up.
    tarvel.setStandardOutputFile(QProcess::nullDevice());
    tarvel.setStandardErrorFile(home.path() + "/errors.txt");
    tarvel.start(TARVEL_EXECUTABLE, {});
    ASSERT_TRUE(tarvel.waitForStarted(5000));
    waitFor([&] {
        window = display.tarvelWindow();
        return !window.isEmpty() || tarvel.state() == QProcess::NotRunning;
    }, 60000);
    ASSERT_FALSE(window.isEmpty()) << "the window did not show: " << errorsSaid();
}

bool ProgramWindowTest::menuIsOpen()
{
    return tarvel.state() == QProcess::Running && display.visibleWindowsOf(tarvel).size() > 1;
}

// A click that comes before the window takes input is lost, so the click is repeated until the menu shows.
void ProgramWindowTest::openMenu(int index)
{
    for (int attempt = 0; attempt < 5 && !menuIsOpen(); ++attempt) {
        display.xdotool({"mousemove", "--window", window, QString::number(18 + 40 * index), "10", "click", "1"});
        waitFor([&] { return menuIsOpen(); }, 10000);
    }
    ASSERT_TRUE(menuIsOpen()) << "the menu did not open";
    QThread::msleep(1000); // a key pressed before the menu takes the keyboard is lost
}

void ProgramWindowTest::choose(int index, const QStringList& keys)
{
    ASSERT_NO_FATAL_FAILURE(openMenu(index));
    display.xdotool(QStringList{"key", "--delay", "150"} + keys);
    ASSERT_TRUE(waitFor([&] { return !menuIsOpen(); }, 20000)) << "the menu did not close";
}

void ProgramWindowTest::goToQuit()
{
    ASSERT_NO_FATAL_FAILURE(openMenu(0));
    // With no entry chosen yet, the key up goes to the last entry that can be chosen.
    display.xdotool({"key", "Up"});
}

// On a loaded machine a key can still be lost and the menu stays open: it is then tried once more.
void ProgramWindowTest::quitThroughTheMenu()
{
    for (int attempt = 0; attempt < 3 && tarvel.state() != QProcess::NotRunning; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(goToQuit());
        QThread::msleep(150);
        display.xdotool({"key", "Return"});
        tarvel.waitForFinished(20000);
    }
    ASSERT_EQ(tarvel.state(), QProcess::NotRunning) << "Quit did not end the program";
}

int ProgramWindowTest::menuBarHeight()
{
    QImage picture;
    waitFor([&] { return !(picture = display.grab(window)).isNull(); }, 20000);
    return picture.height() - contentHeight;
}

bool ProgramWindowTest::comesToShow(const std::string& name, const std::map<std::string, QImage>& expected)
{
    std::string shown;
    bool showed = waitFor([&] {
        QImage picture = display.grab(window).convertToFormat(QImage::Format_RGB32);
        if (picture.isNull()) {
            shown = "no picture of the window";
            return false;
        }
        shown = nearest(picture.copy(0, picture.height() - contentHeight, picture.width(), contentHeight), expected);
        return shown == name;
    }, 20000);
    EXPECT_TRUE(showed) << "the window shows " << shown << ", not " << name;
    return showed;
}

std::string ProgramWindowTest::errorsSaid()
{
    QFile errors(home.path() + "/errors.txt");
    return errors.open(QIODevice::ReadOnly) ? errors.readAll().toStdString() : std::string();
}

std::string ProgramWindowTest::storedDefaults()
{
    QFile file(home.defaultsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace tarvel::testing
