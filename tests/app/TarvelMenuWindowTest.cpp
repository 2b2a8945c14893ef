#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

// The built program in an X display of its own (Xvfb), its menu bar driven with xdotool as a user would:
// a click on a menu's title, then the keyboard.
class TarvelMenuWindowTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess server;
    QProcess tarvel;

    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_FAIL() << "Xvfb and xdotool are needed (scripts/setup installs them)";
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1000x1200x24", "-nolisten", "tcp"});
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return server.canReadLine() || server.waitForReadyRead(50); }));
        display = ":" + QString::fromUtf8(server.readLine()).trimmed();
        QString runtime = home.path() + "/runtime";
        std::filesystem::create_directories(runtime.toStdString());
        std::filesystem::permissions(runtime.toStdString(), std::filesystem::perms::owner_all);
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_SCALE_FACTOR", "1");
        // Under the address sanitizer the program's leak check skips what the system libraries keep.
        environment.insert("LSAN_OPTIONS", "suppressions=" + QDir::currentPath() + "/tests/leak-sanitizer.supp:print_suppressions=0");
    }
    void TearDown() override
    {
        for (QProcess* process : {&tarvel, &server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    QString xdotool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment toolEnvironment = QProcessEnvironment::systemEnvironment();
        toolEnvironment.insert("DISPLAY", display);
        tool.setProcessEnvironment(toolEnvironment);
        tool.start("xdotool", arguments);
        EXPECT_TRUE(tool.waitForFinished(10000));
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString startTarvel()
    {
        tarvel.setProcessEnvironment(environment);
        // Nothing reads the pipes while the test waits; a full one would hold the program up.
        tarvel.setStandardOutputFile(QProcess::nullDevice());
        tarvel.setStandardErrorFile(home.path() + "/errors.txt");
        tarvel.start(TARVEL_EXECUTABLE, {});
        EXPECT_TRUE(tarvel.waitForStarted(5000));
        QString window = xdotool({"search", "--sync", "--name", "^Tarvel$"}).section('\n', 0, 0);
        QThread::msleep(1500); // the scene becomes active and the first picture is up
        return window;
    }

    // Opens the menu whose title is the `index`th in the bar and moves to an entry with the keys given.
    void choose(const QString& window, int index, const QStringList& keys)
    {
        xdotool({"mousemove", "--window", window, QString::number(18 + 40 * index), "10", "click", "1"});
        QThread::msleep(1000); // the menu is open (a loaded machine takes a while)
        xdotool(QStringList{"key", "--delay", "200"} + keys);
        QThread::msleep(1500);
    }

    std::string storedDefaults()
    {
        QFile file(home.path() + "/.config/tarvel/defaults.plist");
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

TEST_F(TarvelMenuWindowTest, TheMenuOpensTheTimedProgressScreenAndQuitEndsTheProgramCleanly)
{
    QString window = startTarvel();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(storedDefaults().find("exportCancelled"), std::string::npos);

    choose(window, 1, {"Down", "Down", "Return"}); // View ▸ Timed Progress, after Appearance
    // The screen clears its flags as it loads.
    EXPECT_TRUE(waitFor([&] { return storedDefaults().find("exportCancelled") != std::string::npos; }, 5000));

    choose(window, 0, {"Down", "Down", "Down", "Return"}); // File ▸ Quit, after the two project lists
    ASSERT_TRUE(tarvel.state() == QProcess::NotRunning || tarvel.waitForFinished(20000)) << "Quit did not end the program";
    EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvel.exitCode(), 0);
    QFile errors(home.path() + "/errors.txt");
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    QByteArray said = errors.readAll();
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
}

} // namespace
