/*
 * Checks that key commands offered by the screen in a desktop window receive the space bar and
 * arrow keys, and that a focused text field takes the space instead. PlayerLikeScreen offers three
 * key commands whose handlers append their input to heard. The test feeds Qt key events through
 * keyInputFor and deliver, then adds a TextField, makes it first responder and presses space
 * again.
 */
#include "kit/desktop/KeyboardInput.h"
#include "kit/desktop/WindowInputTarget.h"
#include "kit/testing/Harness.h"
#include "kit/ui/KeyCommand.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kit;

namespace {

// A screen that writes down the keys it answers.
class PlayerLikeScreen : public ViewController, public KeyCommandResponder {
public:
    std::vector<std::string> heard;
    std::vector<KeyCommand> keyCommands() const override
    {
        auto* self = const_cast<PlayerLikeScreen*>(this);
        std::vector<KeyCommand> commands;
        for (std::string input : {std::string(" "), std::string(KeyCommand::inputLeftArrow),
                                  std::string(KeyCommand::inputRightArrow)})
            commands.push_back({input, [self, input] { self->heard.push_back(input); }});
        return commands;
    }
};

TEST(KeyCommandInputTest, TheSpaceBarAndArrowsReachTheScreenUnlessATextInputTakesThem)
{
    Harness harness{DeviceProfile::desktop(1)};
    auto screen = std::make_shared<PlayerLikeScreen>();
    auto window = harness.makeWindow(screen);
    desktop::WindowInputTarget target(window);
    auto press = [&](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        // Events that keyInputFor does not map are dropped without delivery.
        if (auto input = desktop::keyInputFor(event))
            desktop::deliver(*input, target);
    };
    press(Qt::Key_Space, " ");
    press(Qt::Key_Left, "");
    press(Qt::Key_Right, "");
    // A has no key command, so heard keeps exactly three entries.
    press(Qt::Key_A, "a");
    EXPECT_EQ(screen->heard, (std::vector<std::string>{" ", KeyCommand::inputLeftArrow, KeyCommand::inputRightArrow}));

    auto field = makeView<TextField>();
    field->setFrame({10, 100, 200, 40});
    screen->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    press(Qt::Key_Space, " ");
    // Lets the text field apply the typed space before its text is read.
    harness.runPending();
    EXPECT_EQ(field->text(), " ");
    // Still three: the space went to the first responder rather than to the screen's command.
    EXPECT_EQ(screen->heard.size(), 3u);
}

} // namespace
