/*
 * Starts the built executable as child processes in ProgramHome's environment to check its launch
 * behaviour: no display or one that cannot be opened, --help and --version, a screenshot run, the
 * handover to a running instance through its socket, and saving the defaults when a signal ends
 * it. start keeps every QProcess it launches in running, so the fixture's destructor can stop any
 * that are still alive. run starts one process, waits for it, and returns its status and output
 * streams in the same form as Finished in the install test.
 */
#include "kit/foundation/PropertyListSerialization.h"
#include "tests/app/ProgramSession.h"

#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using tarvel::testing::waitFor;

// The built program, started as a user would: its own home, config, cache and runtime folders.
class TarvelProcessTest : public ::testing::Test {
protected:
    tarvel::testing::ProgramHome home;
    // Held through unique_ptr so the references that start returns stay valid as the vector grows.
    std::vector<std::unique_ptr<QProcess>> running;

    ~TarvelProcessTest() override
    {
        // Stops every launched process, including ones left running by a failed assertion.
        for (auto& process : running)
            tarvel::testing::stopProcess(*process);
    }

    QProcess& start(const QStringList& arguments)
    {
        running.push_back(std::make_unique<QProcess>());
        QProcess& process = *running.back();
        process.setProcessEnvironment(home.environment);
        // As from a terminal, whatever this test's own parent ignores (a shell's background job ignores ^C).
        process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
        process.start(TARVEL_EXECUTABLE, arguments);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // returns a reference.
        EXPECT_TRUE(process.waitForStarted(5000));
        return process;
    }

    struct Finished {
        int status = -1;
        std::string output;
        std::string errors;
    };
    Finished run(const QStringList& arguments, int timeoutMs = 30000)
    {
        QProcess& process = start(arguments);
        bool finished = process.waitForFinished(timeoutMs);
        EXPECT_TRUE(finished) << "tarvel " << arguments.join(' ').toStdString() << " did not end";
        Finished result;
        // status stays -1 after a timeout or a crash.
        if (finished && process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.output = process.readAllStandardOutput().toStdString();
        result.errors = process.readAllStandardError().toStdString();
        return result;
    }
};

TEST_F(TarvelProcessTest, WithoutADisplayItSaysSoAndExitsWithAnError)
{
    // All three variables are removed, so Qt has neither a display nor a chosen platform to try.
    home.environment.remove("DISPLAY");
    home.environment.remove("WAYLAND_DISPLAY");
    home.environment.remove("QT_QPA_PLATFORM");
    Finished result = run({});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("Tarvel needs a graphical display (X11 or Wayland); none was found."), std::string::npos)
        << result.errors;
}

TEST_F(TarvelProcessTest, ADisplayThatCannotBeOpenedIsNamedAndTheProgramEndsWithAnError)
{
    const QString unused = ":9931";
    // No X socket may exist for this display number, so nothing can answer there.
    ASSERT_FALSE(QFile::exists("/tmp/.X11-unix/X9931")) << "a server runs on " << unused.toStdString();
    home.environment.insert("DISPLAY", unused);
    home.environment.remove("WAYLAND_DISPLAY");
    // An empty QT_QPA_PLATFORM and an explicit "xcb" must give the same message.
    for (const char* platform : {"", "xcb"}) {
        SCOPED_TRACE(platform);
        home.environment.insert("QT_QPA_PLATFORM", platform);
        Finished result = run({});
        EXPECT_EQ(result.status, 1) << result.errors;
        // Exact equality: the message must be the only thing written to stderr.
        EXPECT_EQ(result.errors, "Tarvel cannot open the X11 display :9931: nothing answers there, or it refuses this user. "
                                 "Start it from a desktop session, or under xvfb-run.\n");
    }
}

// Asked on a console without a display, as a newcomer or a packager's script asks.
TEST_F(TarvelProcessTest, HelpAndVersionAnswerWithoutADisplay)
{
    home.environment.remove("DISPLAY");
    home.environment.remove("WAYLAND_DISPLAY");
    home.environment.remove("QT_QPA_PLATFORM");

    Finished help = run({"--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_EQ(help.errors, "");
    for (const char* expected : {"Usage: tarvel [--shortcut TYPE] [--screenshot PATH]", "--shortcut TYPE",
                                 "FeedbackAction  Send Feedback", "--screenshot PATH", "--version"})
        EXPECT_NE(help.output.find(expected), std::string::npos) << expected << " in\n" << help.output;

    Finished version = run({"--version"});
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.output, "Tarvel " TARVEL_VERSION "\n");

    Finished misspelt = run({"--verison"});
    // Even an unknown option ends with 1 here, because the missing display is reported before the
    // option.
    EXPECT_EQ(misspelt.status, 1) << "without a display the program says that first";
}

TEST_F(TarvelProcessTest, OpensItsWindowShowsTheRootScreenAndQuitsWhenItCloses)
{
    QString screenshot = home.path() + "/window.png";
    // With --screenshot the program saves its window and exits with 0.
    Finished result = run({"--screenshot", screenshot});
    EXPECT_EQ(result.status, 0) << result.errors;

    QImage picture(screenshot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(800, 1000));
    // The scorecard editor, dark as the stored appearance has it: its grey background, and the green
    // Continue button along the bottom.
    EXPECT_LT(picture.pixelColor(5, 500).lightness(), 60);
    QColor button = picture.pixelColor(400, 1000 - 16 - 10);
    EXPECT_GT(button.green(), button.red() + 40) << "the Continue button is missing from the bottom of the window";
    // The socket the instance opened must be removed when it exits.
    EXPECT_FALSE(QFile::exists(home.socketPath())) << "the instance socket outlived the instance";
}

TEST_F(TarvelProcessTest, ALaterLaunchHandsItsQuickActionToTheRunningInstanceAndEnds)
{
    QProcess& first = start({});
    // Later launches are only run once the first instance's socket exists, so each of them has an
    // instance to hand over to.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(home.socketPath()); }, 10000)) << first.readAllStandardError().toStdString();

    Finished withAction = run({"--shortcut", "FeedbackAction"}, 10000);
    EXPECT_EQ(withAction.status, 0) << withAction.errors;
    Finished plain = run({}, 10000);
    EXPECT_EQ(plain.status, 0) << plain.errors;
    Finished screenshot = run({"--screenshot", home.path() + "/second.png"}, 10000);
    // Status 1 and no file: the screenshot request cannot be carried out by the running instance.
    EXPECT_EQ(screenshot.status, 1) << "a launch that hands over cannot take the screenshot it was asked for";
    EXPECT_FALSE(QFile::exists(home.path() + "/second.png"));
    Finished unknown = run({"--shortcut", "OtherAction"}, 10000);
    // An unknown shortcut type gives status 2 and names the type in the error.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("OtherAction"), std::string::npos);

    // None of the handovers may have ended the first instance.
    EXPECT_EQ(first.state(), QProcess::Running);
}

// The registered defaults are the launch's changes. Their first write fails (where the folder should be
// lies a file), so when the program says so they are surely not on disk yet; the way is then cleared and
// the signal sent.
TEST_F(TarvelProcessTest, EndedBySigtermOrSigintItLeavesTheLastValueOfEveryKeyOnDisk)
{
    namespace fs = std::filesystem;
    const std::vector<std::string> yards{"475", "566", "230", "331", "176", "548", "381", "215", "525", "0"};
    const std::vector<std::string> par{"4", "4", "3", "5", "4", "4", "4", "3", "5", "0"};
    const std::vector<std::string> scores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    // The file written at the signal must equal exactly this dictionary, with nothing missing and
    // nothing extra.
    const kit::PropertyList::Dictionary registered{{"userInterfaceStyle", 2}, {"videosSaved", 0},
        {"timestamps", kit::PropertyList::Array{}}, {"yardsArray", yards}, {"parArray", par}, {"scoreArray", scores}};

    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        // Separate config and runtime folders for each signal, so the first run's saved file does
        // not satisfy the second.
        const fs::path config = home.path().toStdString() + "/config-" + std::to_string(signal);
        const fs::path runtime = home.path().toStdString() + "/runtime-" + std::to_string(signal);
        fs::create_directories(config);
        fs::create_directories(runtime);
        // Mode 0700, as the XDG base directory rules require of the runtime folder.
        fs::permissions(runtime, fs::perms::owner_all);
        // A plain file where the program's config folder should be, so its first save fails and it
        // prints so.
        std::ofstream(config / "tarvel") << "not a folder";
        home.environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
        home.environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));

        QProcess& tarvel = start({});
        std::string output;
        ASSERT_TRUE(waitFor([&] {
            // stdout is read in 100 ms slices and gathered into output, because the message may
            // arrive in several pieces.
            tarvel.waitForReadyRead(100);
            output += tarvel.readAllStandardOutput().toStdString();
            return output.find("Could not save the defaults") != std::string::npos;
        }, 30000)) << output;
        // The blocking file is removed before the signal, so the save the signal triggers can
        // create the folder.
        fs::remove(config / "tarvel");

        ::kill(tarvel.processId(), signal);
        ASSERT_TRUE(tarvel.waitForFinished(10000)) << "the program did not end on the signal";
        EXPECT_EQ(tarvel.exitStatus(), QProcess::CrashExit) << "the program ends as the signal ends it";

        std::ifstream file(config / "tarvel" / "defaults.plist");
        std::stringstream bytes;
        bytes << file.rdbuf();
        auto stored = kit::PropertyListSerialization::propertyList(bytes.str());
        ASSERT_TRUE(stored.ok()) << bytes.str();
        ASSERT_TRUE(stored.value().asDictionary());
        // Every key must hold its registered value, so a save that wrote only part of the keys
        // fails here.
        EXPECT_EQ(*stored.value().asDictionary(), registered);
    }
}

} // namespace
