/*
 * Checks that the Escape key, turned from a Qt key event into kit input and delivered to a window
 * on a desktop profile, dismisses a presentation only when that presentation offers a way out. The
 * parameterized fixture builds one presentation per case with make, presents it from the root
 * without animation and presses Escape. Each case then checks whether the root is left presenting
 * nothing and which alert action handlers ran. A second test sends the cancel operation straight
 * to the input target, first with nothing presented and then over two stacked presentations.
 * Harness::advance runs after each present and each key so that queued work settles before the
 * checks.
 */
#include "kit/desktop/KeyboardInput.h"
#include "kit/desktop/WindowInputTarget.h"
#include "kit/testing/Harness.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Each value names one kind of presentation that make builds for a case.
enum class Shown { sheet, modalSheet, fullScreen, alertWithCancel, alertWithoutCancel, actionSheet };

// closes says whether the root ends up presenting nothing, and handlersRun lists, in order, the
// titles of the alert actions whose handlers fired; name becomes the test's suffix.
struct EscapeCase {
    const char* name;
    Shown shown;
    bool closes;
    std::vector<std::string> handlersRun;
};

// Escape in a real window over each kind of presentation on the desktop.
class EscapeKeyTest : public ::testing::TestWithParam<EscapeCase> {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = harness.makeWindow(root);
    desktop::WindowInputTarget target{window};
    std::vector<std::string> handlersRun;

    void pressEscape()
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
        auto input = desktop::keyInputFor(event);
        // An ASSERT inside a void helper only returns from the helper, which is why the test wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(input);
        desktop::deliver(*input, target);
        // Lets dismissal work scheduled by the key run before the caller looks at the presented
        // controller.
        harness.advance(1);
    }

    std::shared_ptr<ViewController> make(Shown shown)
    {
        // Every alert action gets this handler, so the recorded titles tell Cancel apart from Open
        // Email App.
        auto record = [this](AlertAction& action) { handlersRun.push_back(action.title()); };
        switch (shown) {
        case Shown::sheet:
        case Shown::modalSheet:
        case Shown::fullScreen: {
            auto screen = std::make_shared<ViewController>();
            // The three screen cases differ only here: a modal sheet sets isModalInPresentation,
            // and full screen changes the presentation style.
            screen->isModalInPresentation = shown == Shown::modalSheet;
            if (shown == Shown::fullScreen)
                screen->modalPresentationStyle = ModalPresentationStyle::fullScreen;
            return screen;
        }
        case Shown::alertWithCancel:
        case Shown::alertWithoutCancel:
        case Shown::actionSheet: {
            auto alert = AlertController::make("Contact Developer", std::nullopt,
                                               shown == Shown::actionSheet ? AlertController::Style::actionSheet
                                                                           : AlertController::Style::alert);
            alert->addAction(AlertAction::make("Open Email App", AlertAction::Style::defaultStyle, record));
            // Without a cancel action Escape has nothing to take, and the case table expects the
            // alert to stay.
            if (shown != Shown::alertWithoutCancel)
                alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel, record));
            return alert;
        }
        }
        // Reached only for a value outside the enum.
        return nullptr;
    }
};

TEST_P(EscapeKeyTest, EscapeTakesTheWayOutThePresentationOffers)
{
    const EscapeCase& c = GetParam();
    auto shown = make(c.shown);
    root->present(shown, true);
    harness.advance(1);
    // A fatal assertion, so a presentation that failed stops the case before Escape is judged.
    ASSERT_EQ(root->presentedViewController(), shown);

    ASSERT_NO_FATAL_FAILURE(pressEscape());
    EXPECT_EQ(root->presentedViewController() == nullptr, c.closes);
    EXPECT_EQ(handlersRun, c.handlersRun);
}

// A plain sheet closes with no handler run, while a modal sheet and a full-screen screen stay.
// Both alert styles that carry Cancel close and run only Cancel, and an alert without one stays
// and runs nothing.
INSTANTIATE_TEST_SUITE_P(Presentations, EscapeKeyTest,
                         ::testing::Values(EscapeCase{"sheet", Shown::sheet, true, {}},
                                           EscapeCase{"modalSheet", Shown::modalSheet, false, {}},
                                           EscapeCase{"fullScreen", Shown::fullScreen, false, {}},
                                           EscapeCase{"alertWithCancel", Shown::alertWithCancel, true, {"Cancel"}},
                                           EscapeCase{"alertWithoutCancel", Shown::alertWithoutCancel, false, {}},
                                           EscapeCase{"actionSheet", Shown::actionSheet, true, {"Cancel"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeKeyOnTopTest, OnlyTheTopPresentationGoesAndAWindowWithoutOneIsLeftAlone)
{
    Harness harness{DeviceProfile::desktop(1)};
    auto root = std::make_shared<ViewController>();
    auto window = harness.makeWindow(root);
    desktop::WindowInputTarget target{window};
    // With nothing presented, the cancel operation must leave the root's view in the window.
    target.keyAction(KeyAction::Kind::cancelOperation);
    harness.advance(1);
    EXPECT_EQ(root->view()->window(), window.get());

    auto sheet = std::make_shared<ViewController>();
    auto over = std::make_shared<ViewController>();
    // Both are presented without animation before a single advance, so over sits on top of sheet.
    root->present(sheet, false);
    sheet->present(over, false);
    harness.advance(1);
    ASSERT_EQ(sheet->presentedViewController(), over);
    target.keyAction(KeyAction::Kind::cancelOperation);
    harness.advance(1);
    // Only the topmost presentation goes: root still presents the sheet.
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
}

} // namespace
