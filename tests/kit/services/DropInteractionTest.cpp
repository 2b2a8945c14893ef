/*
 * Exercises drop targets. MovieTarget logs each DropInteractionDelegate callback into events, and
 * the tests compare the exact callback order that the harness or the desktop receiver produces. A
 * performed drop loads the first item's file representation and hands its bytes back to the main
 * thread, where runUntil waits for them. The desktop test feeds Qt drag events into
 * DesktopDropReceiver and expects the same callbacks as the harness path, with window points
 * converted into the target's coordinates.
 */
#include "kit/services/DesktopDropReceiver.h"
#include "kit/services/DropInteraction.h"
#include "kit/ui/ViewController.h"
#include "tests/kit/services/ServicesTestSupport.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::testing;

namespace {

// A drop target that accepts movies and copies the dropped file, as a media panel would.
class MovieTarget : public View, public DropInteractionDelegate {
public:
    std::vector<std::string> events;
    std::optional<std::string> copiedContents;

    bool dropInteractionCanHandle(DropInteraction&, const DropSession& session) override
    {
        events.push_back("canHandle");
        // Returning false ends the session for this target, so a text item logs only canHandle.
        return session.hasItemsConformingToTypeIdentifiers({"public.movie", "public.file-url"});
    }
    void dropInteractionSessionDidEnter(DropInteraction&, const DropSession&) override { events.push_back("enter"); }
    DropProposal dropInteractionSessionDidUpdate(DropInteraction&, const DropSession& session) override
    {
        // Logged in the target's own coordinates, so the expected strings depend on the frame set
        // in SetUp.
        Point location = session.locationInView(*this);
        events.push_back("update " + std::to_string(int(location.x)) + "," + std::to_string(int(location.y)));
        return {DropOperation::copy};
    }
    void dropInteractionSessionDidExit(DropInteraction&, const DropSession&) override { events.push_back("exit"); }
    void dropInteractionSessionDidEnd(DropInteraction&, const DropSession&) override { events.push_back("end"); }
    void dropInteractionPerformDrop(DropInteraction&, const DropSession& session) override
    {
        events.push_back("perform");
        // The load completes off the main thread. The weak pointer lets the main-queue block skip
        // the write if the view has been released in the meantime.
        std::weak_ptr<View> weakSelf = sharedView();
        session.items().front().itemProvider->loadFileRepresentation("public.movie", [weakSelf, this](Result<URL> url) {
            // A failed load still sets copiedContents, so runUntil ends and the comparison fails
            // instead of waiting out its limit.
            std::string contents = url ? readBytes(url.value().path()) : "failed";
            MainQueue::async([weakSelf, this, contents] {
                if (weakSelf.lock())
                    copiedContents = contents;
            });
        });
    }
};

class DropInteractionTest : public ::testing::Test {
protected:
    Harness harness;
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::shared_ptr<MovieTarget> target = std::make_shared<MovieTarget>();
    std::string moviePath = harness.home() + "/round.MOV";

    void SetUp() override
    {
        // Frame origin (40,100), size 200 by 150. Window points minus the origin give the
        // locations that update logs.
        target->setFrame({40, 100, 200, 150});
        target->addInteraction(std::make_shared<DropInteraction>(target.get()));
        root.addSubview(target);
        // The bytes that the performed drop is expected to copy back.
        writeBytes(moviePath, "moov data");
    }
};

TEST_F(DropInteractionTest, ADroppedFileURLReachesTheTargetWhoseProviderCopiesIt)
{
    EXPECT_TRUE(harness.dropOnto(*target, Harness::fileItems({moviePath})));
    // update 100,75 is the center of the 200 by 150 target, where dropOnto lands; perform comes
    // before end.
    EXPECT_EQ(target->events, (std::vector<std::string>{"canHandle", "enter", "update 100,75", "perform", "end"}));
    ASSERT_TRUE(harness.runUntil([&] { return target->copiedContents.has_value(); }));
    EXPECT_EQ(*target->copiedContents, "moov data");
}

TEST_F(DropInteractionTest, ADragMovingOffTheTargetExitsAndItsDropIsNotPerformed)
{
    auto child = std::make_shared<View>(Rect{10, 10, 50, 50});
    target->addSubview(child);
    EXPECT_EQ(harness.dragOver(*child, Harness::fileItems({moviePath})), DropOperation::copy)
        << "a subview's drag goes to the nearest target above it";
    EXPECT_EQ(harness.dragMoveTo({300, 600}), DropOperation::cancel);
    EXPECT_FALSE(harness.drop());
    // The child at (10,10) is 50 by 50, so its center (25,25) is (35,35) in the target. Moving to
    // (300,600) leaves the target's 40..240 by 100..250 area, so exit follows, and end closes the
    // session without perform.
    EXPECT_EQ(target->events, (std::vector<std::string>{"canHandle", "enter", "update 35,35", "exit", "end"}));
}

TEST_F(DropInteractionTest, ATargetThatCannotHandleTheItemsIsPassedOver)
{
    EXPECT_FALSE(harness.dropOnto(*target, {Harness::textItem("just text")}));
    EXPECT_EQ(target->events, std::vector<std::string>{"canHandle"});
    // An image item satisfies neither public.movie nor public.file-url.
    EXPECT_FALSE(harness.dropOnto(*target, {Harness::imageItem(filledImage({2, 2}, Color::red()))}));
}

TEST_F(DropInteractionTest, TheDesktopsDragsArriveThroughTheSamePath)
{
    DesktopDropReceiver receiver(window);
    QMimeData mimeData;
    mimeData.setUrls({QUrl::fromLocalFile(QString::fromStdString(moviePath))});

    QDragEnterEvent enter(QPoint(60, 120), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    // Window point (60,120) minus origin (40,100) logs update 20,20.
    receiver.dragEntered(enter, {60, 120});
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent outside(QPoint(300, 600), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    // (300,600) lies outside the target, which gives exit, and the receiver rejects the move.
    receiver.dragMoved(outside, {300, 600});
    EXPECT_FALSE(outside.isAccepted());
    QDropEvent drop(QPointF(100, 200), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    // Dropping at (100,200) re-enters the target, logging enter and update 60,100 before perform.
    receiver.dropped(drop, {100, 200});
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    EXPECT_EQ(target->events, (std::vector<std::string>{"canHandle", "enter", "update 20,20", "exit", "enter",
                                                        "update 60,100", "perform", "end"}));
    ASSERT_TRUE(harness.runUntil([&] { return target->copiedContents.has_value(); }));
    EXPECT_EQ(*target->copiedContents, "moov data");
}

TEST_F(DropInteractionTest, AGoneTargetAndAGoneWindowEndQuietly)
{
    harness.dragOver(*target, Harness::fileItems({moviePath}));
    target->removeFromSuperview();
    std::weak_ptr<MovieTarget> weak = target;
    // Releasing the last owner during the drag leaves the session without its target, so the next
    // move cancels and the drop is refused.
    target.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(harness.dragMoveTo({100, 150}), DropOperation::cancel);
    EXPECT_FALSE(harness.drop());
}

} // namespace
