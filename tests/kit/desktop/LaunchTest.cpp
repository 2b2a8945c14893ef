/*
 * Tests the desktop launch helpers. Arguments are parsed into a shortcut type, a screenshot path
 * and a run, help or version request, and the usage text is built from application info. Display
 * settings are read from the environment, and a check decides whether a window can be shown given
 * the Qt platform and the X11 and Wayland displays. ScopedEnvironment sets variables for one test
 * and restores them afterwards. displayProblem takes a callback, so the table test decides which
 * displays answer, while the displayAccepts tests probe real sockets.
 */
#include "kit/desktop/DisplayEnvironment.h"
#include "kit/desktop/LaunchArguments.h"

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

using namespace kit::desktop;

namespace {

TEST(LaunchArgumentsTest, ReadsTheShortcutAndTheScreenshotPath)
{
    // An empty argument list parses, and both optional fields stay empty.
    auto none = LaunchArguments::parse({});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().shortcutType);
    EXPECT_FALSE(none.value().screenshotPath);

    // Options may come in any order, and a value containing a space is kept whole.
    auto both = LaunchArguments::parse({"--screenshot", "/tmp/a b.png", "--shortcut", "FeedbackAction"});
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both.value().shortcutType, "FeedbackAction");
    EXPECT_EQ(both.value().screenshotPath, "/tmp/a b.png");
}

TEST(LaunchArgumentsTest, AsksForTheUsageOrTheVersionWhereverTheyStand)
{
    struct Case {
        std::vector<std::string> arguments;
        // refuse makes an unrecognised option fail the parse, while passOver skips it, as Qt's own
        // platform options need.
        UnknownArguments unknown;
        LaunchRequest request;
    };
    // Help wins over version in either order, version wins over a shortcut, and with passOver the
    // Qt options neither fail nor change the request.
    const std::vector<Case> cases = {
        {{}, UnknownArguments::refuse, LaunchRequest::run},
        {{"--help"}, UnknownArguments::refuse, LaunchRequest::help},
        {{"--version"}, UnknownArguments::refuse, LaunchRequest::version},
        {{"--version", "--help"}, UnknownArguments::refuse, LaunchRequest::help},
        {{"--help", "--version"}, UnknownArguments::refuse, LaunchRequest::help},
        {{"--shortcut", "FeedbackAction", "--version"}, UnknownArguments::refuse, LaunchRequest::version},
        {{"-platform", "offscreen", "--help"}, UnknownArguments::passOver, LaunchRequest::help},
        {{"-platform", "offscreen"}, UnknownArguments::passOver, LaunchRequest::run},
    };
    for (const Case& c : cases) {
        auto parsed = LaunchArguments::parse(c.arguments, c.unknown);
        ASSERT_TRUE(parsed.ok()) << c.arguments.size() << " arguments";
        EXPECT_EQ(parsed.value().request, c.request) << c.arguments.size() << " arguments";
    }
    // Under the default, refuse, the same Qt options make the parse fail.
    EXPECT_FALSE(LaunchArguments::parse({"-platform", "offscreen", "--help"}).ok()) << "Qt has taken its options out by then";
    // A missing value fails even when unknown options are passed over.
    EXPECT_FALSE(LaunchArguments::parse({"--shortcut"}, UnknownArguments::passOver).ok());
}

TEST(LaunchArgumentsTest, TheUsageExplainsEachOptionAndNamesTheQuickActions)
{
    // Holds the display name, the command name and each quick action's type and title; the usage
    // must list every action.
    const ApplicationInfo info{"Tarvel", "tarvel", {{"FeedbackAction", "Send Feedback", {}}, {"OtherAction", "Other", {}}}};
    const std::string usage = usageText(info);
    // The first line uses the command name rather than the display name.
    EXPECT_TRUE(usage.starts_with("Usage: tarvel [--shortcut TYPE] [--screenshot PATH]\n")) << usage;
    for (const char* expected : {"--shortcut TYPE", "FeedbackAction  Send Feedback", "OtherAction  Other", "--screenshot PATH",
                                 "--help", "--version", "TARVEL_ASSETS_DIR"})
        EXPECT_NE(usage.find(expected), std::string::npos) << expected << " in\n" << usage;
}

TEST(LaunchArgumentsTest, RefusesWhatItDoesNotKnow)
{
    // Refused: a shortcut with no value, an empty one, one with a space or 65 characters long, a
    // repeated shortcut, a screenshot with no path, an unknown option and a bare word.
    const std::vector<std::vector<std::string>> cases = {
        {"--shortcut"},
        {"--shortcut", ""},
        {"--shortcut", "Feedback Action"},
        {"--shortcut", std::string(65, 'a')},
        {"--shortcut", "A", "--shortcut", "B"},
        {"--screenshot"},
        {"--verbose"},
        {"FeedbackAction"},
    };
    for (const auto& arguments : cases) {
        auto parsed = LaunchArguments::parse(arguments);
        EXPECT_FALSE(parsed.ok()) << arguments.front() << " (" << arguments.size() << " arguments)";
    }
}

// Sets environment variables for one case and puts them back afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // Remembers whether the variable was absent, so the destructor can unset it rather
            // than leave an empty value.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            apply(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        // Put back in the map's name order, unsetting any that were absent before.
        for (const auto& [name, value] : saved_)
            apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DisplayEnvironmentTest, ReadsThePlatformAndTheDisplaysFromTheEnvironment)
{
    // WAYLAND_DISPLAY is set but empty, which must read as no display.
    ScopedEnvironment environment({{"DISPLAY", ":3"}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}});
    DisplayEnvironment read = DisplayEnvironment::current();
    EXPECT_EQ(read.platform, "xcb");
    EXPECT_EQ(read.x11Display, ":3");
    EXPECT_EQ(read.waylandDisplay, std::nullopt) << "an empty variable names no display";
}

TEST(DisplayEnvironmentTest, NeedsADisplayThatAcceptsAConnectionOrADisplaylessPlatform)
{
    const std::string none = "Tarvel needs a graphical display (X11 or Wayland); none was found.";
    struct Case {
        std::optional<std::string> display, wayland, platform;
        std::vector<std::string> accepting; // the displays that answer
        std::optional<std::string> problem;  // the start of the line, or nothing when a window can be shown
    };
    // Offscreen and minimal platforms, even with options after a colon, need no display, while
    // naming xcb or wayland does. A display that does not answer is named in the problem, and a
    // semicolon list lets a later platform succeed, as with "wayland;xcb" over an answering :0.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, {}, none},
        {":0", std::nullopt, std::nullopt, {":0"}, std::nullopt},
        {std::nullopt, "wayland-0", std::nullopt, {"wayland-0"}, std::nullopt},
        {std::nullopt, std::nullopt, "offscreen", {}, std::nullopt},
        {std::nullopt, std::nullopt, "minimal", {}, std::nullopt},
        {std::nullopt, std::nullopt, "offscreen:fontengine=freetype", {}, std::nullopt},
        {std::nullopt, std::nullopt, "xcb", {}, none},
        {std::nullopt, std::nullopt, "wayland", {}, none},
        {":1", std::nullopt, "xcb", {":1"}, std::nullopt},
        {":99", std::nullopt, std::nullopt, {}, "Tarvel cannot open the X11 display :99: nothing answers there"},
        {":99", std::nullopt, "xcb", {}, "Tarvel cannot open the X11 display :99:"},
        {":99", "wayland-0", std::nullopt, {}, "Tarvel cannot open the Wayland display wayland-0 or the X11 display :99:"},
        {":99", "wayland-0", std::nullopt, {"wayland-0"}, std::nullopt},
        {":0", "wayland-0", "wayland", {":0"}, "Tarvel cannot open the Wayland display wayland-0:"},
        {":0", "wayland-0", "wayland;xcb", {":0"}, std::nullopt},
        {":99", std::nullopt, "xcb;offscreen", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto accepts = [&](DisplayKind kind, const std::string& name) {
            // Also checks that displayProblem asks about each kind only under the name that case
            // gave it.
            EXPECT_EQ(name, kind == DisplayKind::x11 ? c.display : c.wayland);
            return std::find(c.accepting.begin(), c.accepting.end(), name) != c.accepting.end();
        };
        auto problem = displayProblem("Tarvel", {c.platform, c.display, c.wayland}, accepts);
        // Placed after the call but before the assertions, which are the only lines that need the
        // trace.
        SCOPED_TRACE(c.display.value_or("-") + " " + c.wayland.value_or("-") + " " + c.platform.value_or("-"));
        ASSERT_EQ(problem.has_value(), c.problem.has_value()) << problem.value_or("");
        if (problem) {
            // Every problem starts with the case's expected prefix and ends with the same advice
            // sentence.
            EXPECT_TRUE(problem->starts_with(*c.problem)) << *problem;
            EXPECT_TRUE(problem->ends_with("Start it from a desktop session, or under xvfb-run.")) << *problem;
        }
    }
}

TEST(DisplayEnvironmentTest, AWaylandDisplayAcceptsOnceItsCompositorListensOnTheSocket)
{
    QTemporaryDir runtime;
    // Points XDG_RUNTIME_DIR at a temporary folder so a relative Wayland name resolves to a socket
    // there.
    ScopedEnvironment environment({{"XDG_RUNTIME_DIR", runtime.path().toStdString()}});
    EXPECT_FALSE(displayAccepts(DisplayKind::wayland, "wayland-test"));

    QLocalServer compositor;
    ASSERT_TRUE(compositor.listen(runtime.path() + "/wayland-test"));
    EXPECT_TRUE(displayAccepts(DisplayKind::wayland, "wayland-test"));
    // An absolute socket path is accepted as well as a name relative to the runtime folder.
    EXPECT_TRUE(displayAccepts(DisplayKind::wayland, runtime.path().toStdString() + "/wayland-test"));
    EXPECT_FALSE(displayAccepts(DisplayKind::wayland, "wayland-other"));
}

TEST(DisplayEnvironmentTest, AnX11DisplayWithoutAServerDoesNotAccept)
{
    // A display number with no server behind it, and a name that is not in display syntax at all,
    // are both rejected.
    EXPECT_FALSE(displayAccepts(DisplayKind::x11, ":9931"));
    EXPECT_FALSE(displayAccepts(DisplayKind::x11, "not a display"));
}

} // namespace
