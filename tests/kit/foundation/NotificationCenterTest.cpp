/*
 * Checks the default notification center. Observers registered under a name are called in
 * registration order and receive the posted userInfo. An observer stops being called when its
 * token is removed, even during a delivery, or when its last owner lets go of it. Posts from
 * another thread are not delivered on that thread but are delivered once the main run loop runs.
 * Each test keeps the returned tokens in local variables for as long as it needs the observers.
 */
#include "VirtualTimeFixture.h"

#include "kit/foundation/NotificationCenter.h"

#include <thread>

namespace kit {
namespace {

using NotificationCenterTest = testing::VirtualTimeTest;

const std::string keyboardWillShow = "UIKeyboardWillShowNotification";

TEST_F(NotificationCenterTest, MainThreadPostsReachObserversAtOnceWithTheirPayload)
{
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    double height = 0;
    // Tokens are kept in variables because a destroyed token stops its observer, as the second
    // test shows.
    auto first = center.addObserver(keyboardWillShow, [&](const Notification& n) {
        calls.push_back("first");
        height = std::any_cast<double>(n.userInfo.at("height"));
    });
    auto second = center.addObserver(keyboardWillShow, [&](const Notification&) { calls.push_back("second"); });
    // Registered under another name, this observer must not appear among the calls.
    auto other = center.addObserver("Other", [&](const Notification&) { calls.push_back("other"); });

    // The payload travels as std::any, so the observer has to cast it back to the type that was
    // posted.
    center.post(keyboardWillShow, {{"height", 336.0}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(height, 336.0);
}

TEST_F(NotificationCenterTest, RemovedOrDestroyedTokensStopObserving)
{
    auto& center = NotificationCenter::defaultCenter();
    int firstCalls = 0, secondCalls = 0;
    auto first = center.addObserver(keyboardWillShow, [&](const Notification&) { ++firstCalls; });
    std::shared_ptr<NotificationToken> second;
    second = center.addObserver(keyboardWillShow, [&](const Notification&) { ++secondCalls; });
    // This observer removes the first one while a delivery is in progress. The first post still
    // reaches the first observer, because it was registered earlier, and the second post does not.
    auto remover = center.addObserver(keyboardWillShow, [&](const Notification&) { center.removeObserver(first); });
    center.post(keyboardWillShow);
    EXPECT_EQ(firstCalls, 1);

    // Dropping the only owner of the token ends that observer, with no call to removeObserver.
    second.reset();
    center.post(keyboardWillShow);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(firstCalls, 1);
}

TEST_F(NotificationCenterTest, PostsFromOtherThreadsArriveOnTheMainThread)
{
    auto& center = NotificationCenter::defaultCenter();
    int received = 0;
    bool onMain = true;
    auto token = center.addObserver(keyboardWillShow, [&](const Notification&) {
        // onMain starts true and is combined with each call's check, so a single off-thread
        // delivery makes it false for good.
        onMain = onMain && RunLoop::main().isMainThread();
        ++received;
    });
    std::thread poster([&] {
        for (int i = 0; i < 10; ++i)
            center.post(keyboardWillShow);
    });
    poster.join();
    // The join ensures all ten posts have been made, and none may have reached the observer before
    // the main run loop runs.
    EXPECT_EQ(received, 0) << "nothing is delivered off the main thread";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return received == 10; }, 10));
    EXPECT_TRUE(onMain);
}

} // namespace
} // namespace kit
