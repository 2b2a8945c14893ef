#include "kit/desktop/DisplayEnvironment.h"
#include "kit/desktop/LaunchArguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

using namespace kit::desktop;

namespace {

TEST(LaunchArgumentsTest, ReadsTheShortcutAndTheScreenshotPath)
{
    auto none = LaunchArguments::parse({});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().shortcutType);
    EXPECT_FALSE(none.value().screenshotPath);

    auto both = LaunchArguments::parse({"--screenshot", "/tmp/a b.png", "--shortcut", "FeedbackAction"});
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both.value().shortcutType, "FeedbackAction");
    EXPECT_EQ(both.value().screenshotPath, "/tmp/a b.png");
}

TEST(LaunchArgumentsTest, RefusesWhatItDoesNotKnow)
{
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
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            apply(name, value);
        }
    }
    ~ScopedEnvironment()
    {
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

TEST(DisplayEnvironmentTest, NeedsAnX11OrWaylandDisplayOrADisplaylessPlatform)
{
    struct Case {
        std::optional<std::string> display, wayland, platform;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false},
        {"", "", std::nullopt, false},
        {":0", std::nullopt, std::nullopt, true},
        {std::nullopt, "wayland-0", std::nullopt, true},
        {std::nullopt, std::nullopt, "offscreen", true},
        {std::nullopt, std::nullopt, "minimal", true},
        {std::nullopt, std::nullopt, "offscreen:fontengine=freetype", true},
        {std::nullopt, std::nullopt, "xcb", false},
        {std::nullopt, std::nullopt, "wayland", false},
        {":1", std::nullopt, "xcb", true},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment({{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}, {"QT_QPA_PLATFORM", c.platform}});
        EXPECT_EQ(hasGraphicalDisplay(), c.expected)
            << c.display.value_or("-") << " " << c.wayland.value_or("-") << " " << c.platform.value_or("-");
    }
}

} // namespace
