/*
 * Tests how URLs are matched to schemes and opened. normalizedScheme lowercases the scheme, and
 * RecordingURLOpener answers from a list of handled schemes and only records what it opens.
 * DesktopURLOpener asks a lookup function once per scheme and calls a launcher. Completions come
 * on the main queue, so the tests run the harness before reading them. DesktopHandlersTest puts
 * shell scripts named xdg-mime and xdg-open first on PATH and has xdg-open write its arguments or
 * environment to a file, so the real lookup and launch path can be checked without a desktop.
 */
#include "kit/services/DesktopURLOpener.h"
#include "kit/services/RecordingURLOpener.h"
#include "kit/services/URLScheme.h"
#include "kit/testing/Harness.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace kit;

namespace {

// Parses a test URL and fails the test if it does not parse; the fallback value only gives later
// calls something to work on.
URL url(const char* text)
{
    auto parsed = URL::string(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(URL::fileURLWithPath("/"));
}

TEST(URLSchemeTest, SchemesAreComparedInLowerCase)
{
    EXPECT_EQ(normalizedScheme(url("HTTPS://example.com")), "https");
    EXPECT_EQ(normalizedScheme(url("mailto:someone@example.com")), "mailto");
    EXPECT_EQ(normalizedScheme(url("x-tarvel.v2+app:open")), "x-tarvel.v2+app");
    // A string with no scheme gives an empty scheme.
    EXPECT_EQ(normalizedScheme(url("relative/path")), "");
}

TEST(RecordingURLOpenerTest, OpensTheUsualSchemesAndRecordsThem)
{
    Harness harness;
    RecordingURLOpener opener;
    EXPECT_TRUE(opener.canOpenURL(url("https://example.com")));
    EXPECT_TRUE(opener.canOpenURL(url("mailto:someone@example.com")));
    // By default the recording opener accepts https and mailto but refuses this scheme.
    EXPECT_FALSE(opener.canOpenURL(url("twitter://user?screen_name=someone")));

    std::vector<bool> answers;
    opener.openURL(url("http://example.com"), [&](bool success) { answers.push_back(success); });
    opener.openURL(url("twitter://user"), [&](bool success) { answers.push_back(success); });
    // Completions are queued, so nothing has been answered until the harness runs the main queue.
    EXPECT_TRUE(answers.empty()); // completions come on the main queue
    harness.runPending();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(opener.openedURLs(), std::vector<URL>{url("http://example.com")});

    // Replaces the handled list rather than adding to it, so https is refused afterwards.
    opener.setHandledSchemes({"twitter"});
    EXPECT_TRUE(opener.canOpenURL(url("twitter://user")));
    EXPECT_FALSE(opener.canOpenURL(url("https://example.com")));
}

TEST(URLOpenerTest, TheSharedOpenerOpensNothingUntilTheShellSaysSo)
{
    // Until something installs another opener, the shared opener is a recording one that launches
    // nothing.
    EXPECT_NE(dynamic_cast<RecordingURLOpener*>(&URLOpener::shared()), nullptr);
}

TEST(DesktopURLOpenerTest, AsksForEachSchemeOnceAndLaunchesOnlyWhatHasAHandler)
{
    Harness harness;
    std::vector<std::string> lookups;
    std::vector<std::string> launched;
    bool launcherSucceeds = true;
    // The lookup says yes only for https and logs each scheme it is asked about; the launcher logs
    // each URL and returns the current value of launcherSucceeds.
    DesktopURLOpener opener(
        [&](const std::string& scheme) {
            lookups.push_back(scheme);
            return scheme == "https";
        },
        [&](const URL& opened) {
            launched.push_back(opened.absoluteString());
            return launcherSucceeds;
        });

    EXPECT_TRUE(opener.canOpenURL(url("https://example.com/a")));
    EXPECT_TRUE(opener.canOpenURL(url("HTTPS://example.com/b")));
    EXPECT_FALSE(opener.canOpenURL(url("tarvel-unknown:thing")));
    EXPECT_FALSE(opener.canOpenURL(url("relative/path")));
    // Two lookups for four calls: HTTPS is lowercased and reuses the kept https answer, and
    // relative/path has no scheme, so it is refused without a lookup.
    EXPECT_EQ(lookups, (std::vector<std::string>{"https", "tarvel-unknown"}));

    std::vector<bool> answers;
    auto record = [&](bool success) { answers.push_back(success); };
    opener.openURL(url("tarvel-unknown:thing"), record);
    opener.openURL(url("https://example.com/a"), record);
    // With https already answered, each launch runs inside openURL: /a ran while this was true and
    // /c runs after it turns false, giving true then false, while every completion still waits for
    // runPending.
    launcherSucceeds = false;
    opener.openURL(url("https://example.com/c"), record);
    harness.runPending();
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(launched, (std::vector<std::string>{"https://example.com/a", "https://example.com/c"}));
}

// The desktop may take seconds to answer (xdg-mime): the window must not wait for it.
TEST(DesktopURLOpenerTest, ANewSchemeIsAskedAboutOffTheMainThreadAndOpenedFromTheMainQueue)
{
    Harness harness;
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> asked = 0;
    std::atomic<bool> askedOnMainThread = false;
    std::vector<std::string> launched;
    DesktopURLOpener opener(
        [&](const std::string&) {
            // Sticky: once any lookup has run on the main thread, the flag stays true.
            askedOnMainThread = askedOnMainThread || std::this_thread::get_id() == mainThread;
            ++asked;
            return true;
        },
        [&](const URL& opened) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            launched.push_back(opened.absoluteString());
            return true;
        });

    std::optional<bool> answer;
    opener.openURL(url("twitter://user?screen_name=someone"), [&](bool success) { answer = success; });
    // The scheme is new, so openURL returns before the lookup has answered and nothing is launched
    // yet.
    EXPECT_TRUE(launched.empty()) << "opened before the desktop could have answered";
    ASSERT_TRUE(harness.runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(askedOnMainThread);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(launched, std::vector<std::string>{"twitter://user?screen_name=someone"});

    // Lowercased to the kept twitter answer, so no second lookup happens.
    EXPECT_TRUE(opener.canOpenURL(url("TWITTER://other")));
    // Opened without a completion; with the scheme already answered the launch happens at once,
    // which the size check just below relies on.
    opener.openURL(url("twitter://other"));
    EXPECT_EQ(asked, 1) << "the answer is kept for the scheme";
    EXPECT_EQ(launched.size(), 2u);
}

// The desktop's own tools, replaced by scripts in a folder put first on PATH.
class DesktopHandlersTest : public ::testing::Test {
protected:
    Harness harness;
    std::filesystem::path tools = std::filesystem::path(harness.home()) / "bin";
    std::filesystem::path record = std::filesystem::path(harness.home()) / "opened.txt";
    // Saved so the destructor can restore PATH for the tests that follow.
    std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    DesktopHandlersTest()
    {
        std::filesystem::create_directories(tools);
        // PATH becomes the tools folder, then /usr/bin and /bin, so the fake xdg tools are found
        // first while sh, printf and mv still resolve.
        setenv("PATH", (tools.string() + ":/usr/bin:/bin").c_str(), 1);
        // Tells the fake xdg-open where to write its record.
        setenv("TARVEL_TEST_OPENED", record.c_str(), 1);
    }
    ~DesktopHandlersTest() override
    {
        setenv("PATH", previousPath.c_str(), 1);
        unsetenv("TARVEL_TEST_OPENED");
    }

    void writeTool(const std::string& name, const std::string& body)
    {
        std::filesystem::path file = tools / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        // Each tool is a /bin/sh script made executable by its owner.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    void installHandlers()
    {
        // The fake xdg-mime prints a desktop file only when its third argument names the https or
        // mailto scheme handler; any other scheme gets no output.
        writeTool("xdg-mime", "case \"$3\" in x-scheme-handler/https|x-scheme-handler/mailto) echo browser.desktop;; esac\n");
        // The fake xdg-open writes its argument count and then each argument on its own line to a
        // .part file, then renames it, so the record appears whole when waitForRecord finds it.
        writeTool("xdg-open", "printf '%s\\n' \"$#\" \"$@\" > \"$TARVEL_TEST_OPENED.part\"\n"
                              "mv \"$TARVEL_TEST_OPENED.part\" \"$TARVEL_TEST_OPENED\"\n");
    }
    std::string waitForRecord()
    {
        // Polls up to 500 times at 10 ms, about five seconds, because the launched process writes
        // the record in its own time.
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream stream(record);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }
};

TEST_F(DesktopHandlersTest, SchemesWithoutADefaultHandlerCannotBeOpened)
{
    installHandlers();
    EXPECT_TRUE(DesktopURLOpener::desktopHasHandler("https"));
    EXPECT_TRUE(DesktopURLOpener::desktopHasHandler("mailto"));
    EXPECT_FALSE(DesktopURLOpener::desktopHasHandler("tarvel-unknown"));
    EXPECT_FALSE(DesktopURLOpener::desktopHasHandler("twitter"));
}

TEST_F(DesktopHandlersTest, NothingCanBeOpenedWithoutXdgOpen)
{
    // Only xdg-mime is written here, and it names a handler for every scheme, yet https is
    // expected to be refused.
    writeTool("xdg-mime", "echo browser.desktop\n");
    EXPECT_FALSE(DesktopURLOpener::desktopHasHandler("https"));
}

TEST_F(DesktopHandlersTest, TheURLReachesTheHandlerAsOneArgumentUntouchedByAShell)
{
    installHandlers();
    // The URL carries semicolons, $( ), quotes and an asterisk, which a shell would act on; the
    // record must show exactly one argument equal to absoluteString.
    auto parsed = URL::string("https://example.com/a;b?c=$(id)&d='e'*f");
    ASSERT_TRUE(parsed.has_value());
    DesktopURLOpener opener;
    ASSERT_TRUE(opener.canOpenURL(*parsed));
    std::optional<bool> answer;
    opener.openURL(*parsed, [&](bool success) { answer = success; });
    harness.runPending();
    EXPECT_EQ(answer, true);
    // The leading 1 is the argument count that the fake xdg-open writes first.
    EXPECT_EQ(waitForRecord(), "1\n" + parsed->absoluteString() + "\n");
}

// The engine's switches are for the engine: a browser started from here draws with its graphics card and
// keeps its sandbox.
TEST_F(DesktopHandlersTest, WhatTheOpenerStartsInheritsNoneOfTheWebEnginesSwitches)
{
    installHandlers();
    writeTool("xdg-open", "printf '%s\\n' \"flags=${QTWEBENGINE_CHROMIUM_FLAGS-unset}\" "
                          "\"sandbox=${QTWEBENGINE_DISABLE_SANDBOX-unset}\" > \"$TARVEL_TEST_OPENED.part\"\n"
                          "mv \"$TARVEL_TEST_OPENED.part\" \"$TARVEL_TEST_OPENED\"\n");
    // This process's engine flags include --disable-gpu, so an unset value in the child shows the
    // opener removed the variable.
    ASSERT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu")) << "the engine has its switches";
    ASSERT_TRUE(DesktopURLOpener::launchDesktopHandler(url("https://example.com/")));
    // ${VAR-unset} prints unset only when the variable is absent from the child's environment, so
    // both engine variables were removed, not merely emptied.
    EXPECT_EQ(waitForRecord(), "flags=unset\nsandbox=unset\n");
}

} // namespace
