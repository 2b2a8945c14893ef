/*
 * Editor scenes for the gallery: each entry pairs a picture's file name with steps that tap the
 * scorecard editor's switches, hole menu, stepper or score row through the harness. The harness
 * clock is advanced after each step so animations end before the picture is taken. The helpers
 * fetch the editor afresh from the window on every call.
 */
#include "kit/ui/Stepper.h"
#include "src/ui/Toast.h"
#include "tests/gallery/Gallery.h"
#include "tests/src/scorecard/EditorTestSupport.h"

namespace tarvel::gallery {

namespace {

ViewController& editor(kit::Harness& harness) { return *testing::editorOf(*harness.window()); }

void settle(kit::Harness& harness) { harness.advance(1); }

void showYardsAndHoles(kit::Harness& harness)
{
    harness.tap(*editor(harness).yardsSwitch);
    settle(harness);
    harness.tap(*editor(harness).holeSwitch);
    settle(harness);
}

void chooseHoles(kit::Harness& harness, int holes)
{
    harness.tap(*editor(harness).holesButton);
    harness.advance(0.3);
    harness.chooseMenuAction("\u2009" + std::to_string(holes) + "\u2009");
    settle(harness);
}

void stepFirstHoleUpTo(kit::Harness& harness, int first)
{
    auto& stepper = *editor(harness).holeNumberStepper;
    kit::Rect frame = harness.frameInWindow(stepper);
    // Taps three quarters of the way across the stepper until its value reaches first, at most 20
    // times; a frame at x 100 and width 80 puts the tap at x 160.
    for (int taps = 0; taps < 20 && stepper.value() < first; ++taps)
        harness.tap(kit::Point{frame.maxX() - frame.width() / 4, frame.midY()});
    settle(harness);
}

void editScore(kit::Harness& harness)
{
    auto& row = *editor(harness).scoreRow;
    // at(4) is the row's fifth arranged subview and throws std::out_of_range if the row has fewer.
    harness.tap(*row.arrangedSubviews().at(4));
    settle(harness);
}

void showToast(kit::Harness& harness)
{
    showMessageToast(editor(harness), "Email copied to clipboard");
    harness.advance(0.5);
}

} // namespace

std::vector<Scene> editorScenes()
{
    return {
        {"editor.png", settle},
        {"editor-yards-holes.png", showYardsAndHoles},
        {"editor-five-holes-from-10.png",
         [](kit::Harness& harness) {
             showYardsAndHoles(harness);
             chooseHoles(harness, 5);
             stepFirstHoleUpTo(harness, 10);
         }},
        {"editor-keyboard.png", editScore},
        {"toast.png", showToast},
    };
}

} // namespace tarvel::gallery
