/*
 * Checks that a text field, a text view and a navigation controller cope when their delegate drops
 * its only owner inside one of its own callbacks. Each parameterised test names the callback to
 * release in. ownedOnlyBy makes the fixture's owner the delegate's sole owner, and Releasing
 * resets it in that callback, notes whether the delegate survived, and goes on writing to the
 * Record. The tests then check that the callback ran to its end, that nothing called the delegate
 * afterwards, and that the control's own work still happened.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kit;

namespace {

// What the test reads back once the delegate is gone.
struct Record {
    // Lives in the fixture, so it outlives the delegate it records.
    std::vector<std::string> calls;
    bool aliveAfterRelease = false;
};

// What every delegate below shares: in the callback named `releaseIn` it drops the only owner it has (as a
// screen does that closes itself from a delegate call), then goes on using its own fields. The object that
// called it must hold it for the call; under the address sanitizer a freed delegate fails the test even where
// `aliveAfterRelease` would not show it.
struct Releasing {
    std::string releaseIn;
    std::shared_ptr<void>* owner = nullptr;
    Record* record = nullptr;

    // owner is reset before record is touched, so the push_back reads this object's own fields
    // after its last owner is gone. self comes from weak_from_this, so it is still unexpired only
    // while something else holds the delegate.
    void called(const std::string& callback, std::weak_ptr<const void> self)
    {
        if (callback == releaseIn) {
            owner->reset();
            record->aliveAfterRelease = !self.expired();
        }
        // Every callback is logged, the releasing one included, so calls ends with that name when
        // nothing calls afterwards.
        record->calls.push_back(callback);
    }
};

class ReleasingFieldDelegate : public TextFieldDelegate, public Releasing,
                               public std::enable_shared_from_this<ReleasingFieldDelegate> {
public:
    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin"), true; }
    void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
    bool textFieldShouldChangeCharactersIn(TextField&, TextRange, const std::string&) override
    {
        return note("shouldChange"), true;
    }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn"), true; }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd"), true; }
    void textFieldDidEndEditing(TextField&) override { note("didEnd"); }

private:
    // weak_from_this is usable because every instance is made by make_shared in ownedOnlyBy.
    void note(const std::string& callback) { called(callback, weak_from_this()); }
};

class ReleasingTextViewDelegate : public TextViewDelegate, public Releasing,
                                  public std::enable_shared_from_this<ReleasingTextViewDelegate> {
public:
    bool textViewShouldBeginEditing(TextView&) override { return note("shouldBegin"), true; }
    void textViewDidBeginEditing(TextView&) override { note("didBegin"); }
    bool textViewShouldChangeTextIn(TextView&, TextRange, const std::string&) override
    {
        return note("shouldChange"), true;
    }
    void textViewDidChange(TextView&) override { note("didChange"); }
    bool textViewShouldEndEditing(TextView&) override { return note("shouldEnd"), true; }
    void textViewDidEndEditing(TextView&) override { note("didEnd"); }

private:
    void note(const std::string& callback) { called(callback, weak_from_this()); }
};

class ReleasingNavigationDelegate : public NavigationControllerDelegate, public Releasing,
                                    public std::enable_shared_from_this<ReleasingNavigationDelegate> {
public:
    void navigationControllerWillShow(NavigationController&, ViewController&, bool) override { note("willShow"); }
    void navigationControllerDidShow(NavigationController&, ViewController&, bool) override { note("didShow"); }

private:
    void note(const std::string& callback) { called(callback, weak_from_this()); }
};

// Makes `delegate` owned by `owner` alone, releasing itself in `callback`.
template <class Delegate>
std::weak_ptr<Delegate> ownedOnlyBy(std::shared_ptr<void>& owner, Record& record, const std::string& callback)
{
    // The local shared_ptr dies on return, leaving owner as the sole owner. The weak result lets
    // the test watch it expire without keeping it alive.
    auto delegate = std::make_shared<Delegate>();
    delegate->releaseIn = callback;
    delegate->owner = &owner;
    delegate->record = &record;
    owner = delegate;
    return delegate;
}

// The calls up to and including the one that released the delegate.
std::vector<std::string> callsUpTo(const std::vector<std::string>& all, const std::string& last)
{
    std::vector<std::string> calls;
    // If last never appears, the whole list is returned.
    for (const auto& call : all) {
        calls.push_back(call);
        if (call == last)
            break;
    }
    return calls;
}

class DelegateLifetimeTest : public ::testing::TestWithParam<std::string> {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    // Held as shared_ptr<void> so one field can own any of the three delegate types.
    std::shared_ptr<void> owner;
    Record record;
};

class TextFieldDelegateLifetimeTest : public DelegateLifetimeTest {};

TEST_P(TextFieldDelegateLifetimeTest, ADelegateThatDropsItsLastOwnerInACallbackLivesToTheCallsEndAndIsNotCalledAgain)
{
    auto field = std::make_shared<TextField>();
    field->setFrame({20, 100, 200, 30});
    root.addSubview(field);
    auto delegate = ownedOnlyBy<ReleasingFieldDelegate>(owner, record, GetParam());
    // lock hands the field a shared_ptr only for this call. delegate() reading null at the end
    // shows the field kept no owning reference past the release.
    field->setDelegate(delegate.lock());

    ASSERT_TRUE(field->becomeFirstResponder());
    // Focus asks shouldBegin, then didBegin. Typing asks shouldChange, return asks shouldReturn,
    // and resigning asks shouldEnd, then didEnd.
    harness.typeText("a");
    harness.pressReturn();
    EXPECT_TRUE(field->resignFirstResponder());

    EXPECT_TRUE(record.aliveAfterRelease);
    EXPECT_TRUE(delegate.expired());
    EXPECT_EQ(field->delegate(), nullptr);
    std::vector<std::string> all{"shouldBegin", "didBegin", "shouldChange", "shouldReturn", "shouldEnd", "didEnd"};
    EXPECT_EQ(record.calls, callsUpTo(all, GetParam()));
    // The typed text still lands, even when the delegate was gone before typing.
    EXPECT_EQ(field->text(), "a");
}

INSTANTIATE_TEST_SUITE_P(EachCallback, TextFieldDelegateLifetimeTest,
                         ::testing::Values("shouldBegin", "didBegin", "shouldChange", "shouldReturn", "shouldEnd",
                                           "didEnd"));

class TextViewDelegateLifetimeTest : public DelegateLifetimeTest {};

TEST_P(TextViewDelegateLifetimeTest, ADelegateThatDropsItsLastOwnerInACallbackLivesToTheCallsEndAndIsNotCalledAgain)
{
    auto textView = std::make_shared<TextView>();
    textView->setFrame({20, 100, 200, 120});
    root.addSubview(textView);
    auto delegate = ownedOnlyBy<ReleasingTextViewDelegate>(owner, record, GetParam());
    textView->setDelegate(delegate.lock());

    ASSERT_TRUE(textView->becomeFirstResponder());
    // A text view has no return callback; typing adds didChange after shouldChange.
    harness.typeText("a");
    EXPECT_TRUE(textView->resignFirstResponder());

    EXPECT_TRUE(record.aliveAfterRelease);
    EXPECT_TRUE(delegate.expired());
    std::vector<std::string> all{"shouldBegin", "didBegin", "shouldChange", "didChange", "shouldEnd", "didEnd"};
    EXPECT_EQ(record.calls, callsUpTo(all, GetParam()));
    EXPECT_EQ(textView->text(), "a");
}

INSTANTIATE_TEST_SUITE_P(EachCallback, TextViewDelegateLifetimeTest,
                         ::testing::Values("shouldBegin", "didBegin", "shouldChange", "didChange", "shouldEnd",
                                           "didEnd"));

class NavigationDelegateLifetimeTest : public DelegateLifetimeTest {};

TEST_P(NavigationDelegateLifetimeTest, ADelegateThatDropsItsLastOwnerInACallbackLivesToTheCallsEndAndIsNotCalledAgain)
{
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    // The local keeps the window, and with it the navigation controller at its root, alive through
    // the pushes.
    auto navigationWindow = harness.makeWindow(navigation);
    auto delegate = ownedOnlyBy<ReleasingNavigationDelegate>(owner, record, GetParam());
    navigation->setDelegate(delegate.lock());

    navigation->pushViewController(std::make_shared<ViewController>(), false);
    // The first push sends willShow, then didShow. Whichever callback released the delegate, the
    // second push must reach no delegate.
    harness.runPending();
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    harness.runPending();

    EXPECT_TRUE(record.aliveAfterRelease);
    EXPECT_TRUE(delegate.expired());
    EXPECT_EQ(record.calls, callsUpTo({"willShow", "didShow"}, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EachCallback, NavigationDelegateLifetimeTest, ::testing::Values("willShow", "didShow"));

} // namespace
