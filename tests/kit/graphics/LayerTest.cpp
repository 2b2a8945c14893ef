/*
 * Exercises Layer geometry and tree handling: how frame is derived from bounds, position, anchor
 * point and transform and set back through them, how a bounds origin and flipped geometry move
 * sublayers, and how points convert through transformed ancestors. The tree tests cover moving and
 * reordering sublayers, a superlayer link that does not keep its parent alive, and change notices
 * reaching the root. Every geometric check compares each coordinate within 1e-9 rather than
 * exactly.
 */
#include "kit/graphics/Layer.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kit {
namespace {

void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

void expectPoint(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

struct FrameCase {
    const char* name;
    Point anchor;
    AffineTransform transform;
    Rect frame;
};

TEST(LayerGeometry, FrameIsTheTransformedBoundsAroundTheAnchorAtThePosition)
{
    // Each case uses 100 × 50 bounds at position (60, 40), and the frame origin is the position
    // minus anchor times size, so the centred case gives (60 − 50, 40 − 25) = (10, 15). A
    // transform acts about the anchor, so a 2× scale about the centre gives a 200 × 100 frame at
    // (−40, −10), and a quarter turn swaps the size to 50 × 100 around (60, 40).
    const FrameCase cases[] = {
        {"centred anchor", {0.5, 0.5}, {}, {10, 15, 100, 50}},
        {"top-left anchor", {0, 0}, {}, {60, 40, 100, 50}},
        {"bottom-right anchor", {1, 1}, {}, {-40, -10, 100, 50}},
        {"scaled about the centre", {0.5, 0.5}, AffineTransform::scale(2, 2), {-40, -10, 200, 100}},
        {"scaled about the top left", {0, 0}, AffineTransform::scale(0.5, 0.5), {60, 40, 50, 25}},
        {"quarter turn", {0.5, 0.5}, AffineTransform::rotation(std::numbers::pi / 2), {35, -10, 50, 100}},
        {"translated", {0.5, 0.5}, AffineTransform::translation(5, -5), {15, 10, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = Layer::make();
        layer->setBounds({0, 0, 100, 50});
        layer->setPosition({60, 40});
        layer->setAnchorPoint(c.anchor);
        layer->setTransform(c.transform);
        expectRect(layer->frame(), c.frame);
    }
}

TEST(LayerGeometry, SettingTheFrameMovesThePositionAndSizesTheBoundsButKeepsTheirOrigin)
{
    auto layer = Layer::make();
    layer->setBounds({5, 7, 1, 1});
    // With the default centred anchor the position becomes the frame's centre, (10 + 15, 20 + 20)
    // = (25, 40), while the bounds take the frame's size and keep their (5, 7) origin.
    layer->setFrame({10, 20, 30, 40});
    expectPoint(layer->position(), {25, 40});
    expectRect(layer->bounds(), {5, 7, 30, 40});
    expectRect(layer->frame(), {10, 20, 30, 40});

    layer->setAnchorPoint({0, 1});
    // With anchor (0, 1) the position is the frame's bottom-left corner, (10, 20 + 40).
    layer->setFrame({10, 20, 30, 40});
    expectPoint(layer->position(), {10, 60});
    expectRect(layer->frame(), {10, 20, 30, 40});
}

TEST(LayerGeometry, FrameSetUnderAScaleTransformComesBackUnchanged)
{
    auto layer = Layer::make();
    layer->setTransform(AffineTransform::scale(0.95, 0.95));
    // The bounds are the frame size divided by the scale, 190 / 0.95 = 200 and 95 / 0.95 = 100,
    // and frame() maps them back within tolerance.
    layer->setFrame({0, 0, 190, 95});
    expectRect(layer->bounds(), {0, 0, 200, 100});
    expectRect(layer->frame(), {0, 0, 190, 95});
}

TEST(LayerGeometry, BoundsOriginShiftsWhereSublayersAppear)
{
    auto root = Layer::make();
    root->setFrame({0, 0, 100, 100});
    auto content = Layer::make();
    content->setFrame({0, 0, 100, 300});
    root->addSublayer(content);
    auto row = Layer::make();
    row->setFrame({0, 120, 100, 20});
    content->addSublayer(row);

    // The row at y = 120 in content shows at 120 − 100 = 20 in root, and the reverse conversion
    // undoes it.
    content->setBounds({0, 100, 100, 300}); // scrolled down by 100 points
    expectPoint(row->convertPoint({0, 0}, root.get()), {0, 20});
    expectPoint(root->convertPoint({0, 20}, row.get()), {0, 0});
    // With nullptr as the target the result equals root coordinates here, since root's frame
    // starts at (0, 0).
    expectRect(row->convertRect(row->bounds(), nullptr), {0, 20, 100, 20});
}

TEST(LayerGeometry, FlippedGeometryLaysSublayersOutFromTheBottomLeft)
{
    auto parent = Layer::make();
    parent->setFrame({0, 0, 200, 100});
    parent->setGeometryFlipped(true);
    auto overlay = Layer::make();
    overlay->setFrame({10, 0, 50, 20}); // y counts up from the bottom edge
    parent->addSublayer(overlay);

    expectRect(overlay->frame(), {10, 0, 50, 20});
    // Its own content stays upright: its top-left corner is 20 points above the parent's bottom edge.
    expectPoint(overlay->convertPoint({0, 0}, nullptr), {10, 80});
    // Overlay y = 20, its lower edge, maps to parent y = 100, so y still grows downwards inside
    // the overlay.
    expectPoint(overlay->convertPoint({0, 20}, nullptr), {10, 100});
    expectPoint(parent->convertPoint({10, 80}, overlay.get()), {0, 0});
}

TEST(LayerGeometry, ConvertsThroughTransformedAncestors)
{
    auto root = Layer::make();
    root->setFrame({0, 0, 100, 100});
    auto scaled = Layer::make();
    scaled->setFrame({0, 0, 100, 100});
    scaled->setTransform(AffineTransform::scale(0.5, 0.5)); // about its centre (50, 50)
    root->addSublayer(scaled);
    auto child = Layer::make();
    child->setFrame({0, 0, 10, 10});
    scaled->addSublayer(child);

    // The half scale about (50, 50) maps x to 50 + (x − 50) × 0.5, so child (0, 0) goes to 25 and
    // (10, 10) to 30; the last check inverts that mapping.
    expectPoint(child->convertPoint({0, 0}, root.get()), {25, 25});
    expectPoint(child->convertPoint({10, 10}, root.get()), {30, 30});
    expectPoint(root->convertPoint({30, 30}, child.get()), {10, 10});
}

TEST(LayerTree, AddingMovesALayerFromItsOldSuperlayerAndInsertingReorders)
{
    auto a = Layer::make(), b = Layer::make();
    auto x = Layer::make(), y = Layer::make(), z = Layer::make();
    a->addSublayer(x);
    a->addSublayer(y);
    b->addSublayer(x);
    ASSERT_EQ(a->sublayers().size(), 1u);
    EXPECT_EQ(a->sublayers()[0], y);
    EXPECT_EQ(x->superlayer(), b);

    a->insertSublayer(z, 0);
    a->insertSublayer(x, 1);
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{z, x, y}));
    EXPECT_TRUE(b->sublayers().empty());

    // Index 3 equals the sublayer count with z still present, and the result puts z last.
    a->insertSublayer(z, 3); // moving to the end of its own superlayer
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{x, y, z}));

    y->removeFromSuperlayer();
    EXPECT_EQ(a->sublayers(), (std::vector<std::shared_ptr<Layer>>{x, z}));
    EXPECT_EQ(y->superlayer(), nullptr);
}

TEST(LayerTree, ASublayerDoesNotKeepItsSuperlayerAlive)
{
    auto child = Layer::make();
    std::weak_ptr<Layer> watched;
    {
        auto parent = Layer::make();
        parent->addSublayer(child);
        watched = parent;
    }
    // The child's link did not keep the parent alive, and it reads null once the parent is gone.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(child->superlayer(), nullptr);
}

TEST(LayerTree, TheRootHearsOfChangesBelowItOnlyWhenSomethingChanges)
{
    auto root = Layer::make(), child = Layer::make();
    root->addSublayer(child);
    int changes = 0;
    root->setChangeHandler([&] { ++changes; });

    // Notices travel from the child to the root's handler once per real change: setting the same
    // opacity again adds nothing, setNeedsDisplay and removal each add one, and a detached child
    // no longer reports to root.
    child->setOpacity(0.5);
    EXPECT_EQ(changes, 1);
    child->setOpacity(0.5);
    EXPECT_EQ(changes, 1);
    child->setNeedsDisplay();
    EXPECT_EQ(changes, 2);
    child->removeFromSuperlayer();
    EXPECT_EQ(changes, 3);
    child->setOpacity(1);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace kit
