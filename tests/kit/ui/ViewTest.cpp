/*
 * Tests for View covering how it keeps subview order and mirrors it in layers, inherits tint and
 * interface style from superviews, stores shadow and border settings on its layer, converts points
 * through frames and transforms, hit-tests, and merges repeated layout requests. The two helpers
 * build small tagged views and read a parent's subview tags back in order. The later tests take
 * their window from a Harness, which supplies the root view and runs the pending layout pass.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Returns the tags in subview order. The last one added or brought to the front comes last, so the
// list reads from back to front.
std::vector<int> tagsOf(const View& view)
{
    std::vector<int> tags;
    for (const auto& subview : view.subviews())
        tags.push_back(subview->tag());
    return tags;
}

// A 10×10 view at the origin carrying the given tag, so each child can be picked out in tagsOf.
std::shared_ptr<View> tagged(int tag)
{
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    view->setTag(tag);
    return view;
}

// Each expectation traces one call. insertSubview(c, 1) puts c at index 1, giving {1,3,2}.
// insertSubviewAbove places d just after a. bringSubviewToFront moves a to the end and
// sendSubviewToBack moves b to index 0.
TEST(ViewTest, SubviewOrderOperationsKeepLayersInTheSameOrder)
{
    auto parent = std::make_shared<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 3, 2}));
    parent->insertSubviewAbove(d, a.get());
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 4, 3, 2}));
    parent->bringSubviewToFront(a.get());
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 3, 2, 1}));
    parent->sendSubviewToBack(b.get());
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 4, 3, 1}));
    parent->addSubview(d); // adding again moves it to the front
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 3, 1, 4}));
    c->removeFromSuperview();
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(c->superview(), nullptr);

    // The parent's sublayers must follow the same back-to-front order as its subviews (b, a, d)
    // after every reorder and removal.
    std::vector<const Layer*> layers;
    for (const auto& layer : parent->layer().sublayers())
        layers.push_back(layer.get());
    EXPECT_EQ(layers, (std::vector<const Layer*>{&b->layer(), &a->layer(), &d->layer()}));

    auto other = std::make_shared<View>();
    other->addSubview(a); // moving to another parent takes it out of the first
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 4}));
    EXPECT_EQ(a->superview(), other);
    // viewWithTag searches only the current subviews, so a's tag 1 is no longer found once a has
    // moved to the other parent.
    EXPECT_EQ(parent->viewWithTag(4), d);
    EXPECT_EQ(parent->viewWithTag(1), nullptr);
}

// Counts tintColorDidChange calls, so a test can see which views were told about a tint change.
class TintWatcher : public View {
public:
    int changes = 0;
    void tintColorDidChange() override { ++changes; }
};

// child has no tint of its own and takes its superview's, systemBlue by default. own sets red and
// keeps it, and is not notified when the parent's tint changes.
TEST(ViewTest, TintAndInterfaceStyleAreInherited)
{
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<TintWatcher>();
    auto own = std::make_shared<TintWatcher>();
    own->setTintColor(Color::red());
    parent->addSubview(child);
    parent->addSubview(own);
    EXPECT_EQ(child->tintColor(), Color::systemBlue());
    // The counts are read after both views are attached, so only the notifications from
    // setTintColor are measured.
    int before = child->changes, ownBefore = own->changes;
    parent->setTintColor(Color::white());
    EXPECT_EQ(child->tintColor(), Color::white());
    EXPECT_EQ(own->tintColor(), Color::red());
    EXPECT_EQ(child->changes, before + 1);
    EXPECT_EQ(own->changes, ownBefore);

    EXPECT_EQ(child->effectiveUserInterfaceStyle(), InterfaceStyle::light);
    parent->setOverrideUserInterfaceStyle(InterfaceStyle::dark);
    EXPECT_EQ(child->effectiveUserInterfaceStyle(), InterfaceStyle::dark);
    // A view's own override beats the dark override it inherits from its superview.
    child->setOverrideUserInterfaceStyle(InterfaceStyle::light);
    EXPECT_EQ(child->effectiveUserInterfaceStyle(), InterfaceStyle::light);
}

TEST(ViewTest, InspectableLayerPropertiesReadBackWhatWasWritten)
{
    View view;
    // The offset is stored on the layer as a Size and read back from the view as a Point with the
    // same numbers.
    view.setShadowOffset({3, 4});
    EXPECT_EQ(view.layer().shadowOffset(), (Size{3, 4}));
    EXPECT_EQ(view.shadowOffset(), (Point{3, 4}));
    view.setShadowOpacity(0.06f);
    view.setShadowRadius(6);
    view.setCornerRadius(4);
    view.setBorderWidth(2);
    view.setBorderColor(Color::white());
    view.setShadowColor(Color::black());
    EXPECT_FLOAT_EQ(view.layer().shadowOpacity(), 0.06f);
    EXPECT_EQ(view.layer().shadowRadius(), 6);
    EXPECT_EQ(view.layer().cornerRadius(), 4);
    EXPECT_EQ(view.borderColor(), Color::white());
    EXPECT_EQ(view.shadowColor(), Color::black());
    // Setting nullopt clears the border colour, and the getter then reports nullopt rather than a
    // default colour.
    view.setBorderColor(std::nullopt);
    EXPECT_EQ(view.borderColor(), std::nullopt);
}

TEST(ViewTest, ConvertsPointsThroughFramesAndTransformsAndHitTests)
{
    Harness harness(DeviceProfile::phone());
    auto window = harness.makeWindow();
    auto& root = *window->rootViewController()->view();
    auto outer = std::make_shared<View>(Rect(100, 200, 100, 100));
    auto inner = std::make_shared<View>(Rect(10, 20, 30, 40));
    outer->addSubview(inner);
    root.addSubview(outer);
    // A nullptr target means window coordinates. inner's origin is (10,20) inside outer at
    // (100,200), which gives (110,220).
    EXPECT_EQ(inner->convertPointTo({0, 0}, nullptr), (Point{110, 220}));
    EXPECT_EQ(root.convertPointTo({115, 225}, inner.get()), (Point{5, 5}));
    EXPECT_EQ(inner->convertRectTo(inner->bounds(), &root), Rect(110, 220, 30, 40));

    outer->setTransform(AffineTransform::scale(2, 2)); // about its centre (150, 250)
    // Scaling by 2 about outer's centre (150,250) moves inner's origin from (110,220), 40 left and
    // 30 above the centre, to 80 left and 60 above it: (70,190).
    EXPECT_EQ(inner->convertPointTo({0, 0}, nullptr), (Point{70, 190}));
    EXPECT_EQ(inner->convertPointFrom({70, 190}, nullptr), (Point{0, 0}));

    // Mapped back through the scale, (80,200) becomes (115,225) in root space, which is (15,25)
    // inside outer and so within inner's 10..40 by 20..60. Disabling inner then lets outer take
    // the hit, and hiding outer lets root take it.
    EXPECT_EQ(window->hitTest({80, 200}, nullptr), inner.get());
    inner->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({80, 200}, nullptr), outer.get());
    outer->setHidden(true);
    EXPECT_EQ(window->hitTest({80, 200}, nullptr), &root);
}

TEST(ViewTest, WindowLayoutPassRunsOncePerTurnAfterMarking)
{
    Harness harness(DeviceProfile::phone());
    auto window = harness.makeWindow();
    int displays = 0;
    window->setDisplayHandler([&] { ++displays; });
    auto& root = *window->rootViewController()->view();
    // Five requests before the pass runs must merge: runPending clears needsLayout and calls the
    // display handler exactly once.
    for (int i = 0; i < 5; ++i)
        root.setNeedsLayout();
    EXPECT_TRUE(root.needsLayout());
    harness.runPending();
    EXPECT_FALSE(root.needsLayout());
    EXPECT_EQ(displays, 1);
}

} // namespace
