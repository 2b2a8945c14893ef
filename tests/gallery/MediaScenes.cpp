/*
 * Media-screen scenes: each taps Continue on the launched editor and reads the media screen from
 * the top of the root navigation controller. A scene may then put a course picture on the harness
 * pasteboard or drag a movie file over the upload area.
 */
#include "kit/graphics/AssetCatalog.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/NavigationController.h"
#include "src/media/AddVideoViewController.h"
#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

namespace {

AddVideoViewController& openMediaScreen(kit::Harness& harness)
{
    harness.tap(*harness.findViewWithText("Continue"));
    harness.advance(1);
    // Both casts are on references, so a root or top screen of another type throws std::bad_cast.
    auto& navigation = dynamic_cast<kit::NavigationController&>(*harness.window()->rootViewController());
    return dynamic_cast<AddVideoViewController&>(*navigation.topViewController());
}

void copyPicture(kit::Harness& harness)
{
    harness.pasteboard().setImage(kit::AssetCatalog::image("golfCourse3"));
}

} // namespace

std::vector<Scene> mediaScenes()
{
    return {
        {"media.png", [](kit::Harness& harness) { openMediaScreen(harness); }},
        {"media-clipboard.png",
         [](kit::Harness& harness) {
             openMediaScreen(harness);
             copyPicture(harness);
             harness.advance(0.8 + 0.5); // the watch's tick, then the box's appearance
         }},
        {"media-light.png",
         [](kit::Harness& harness) {
             storeLightLook();
             openMediaScreen(harness);
             copyPicture(harness);
             harness.advance(0.8 + 0.5); // all three sources show
         }},
        {"media-drop-hover.png",
         [](kit::Harness& harness) {
             auto& media = openMediaScreen(harness);
             std::string movie = harness.home() + "/round.mov";
             // The drag only hovers and is never dropped, so the picture catches the hover.
             harness.dragOver(*media.uploadView, kit::Harness::fileItems({movie}));
             harness.advance(0.3);
         }},
    };
}

} // namespace tarvel::gallery
