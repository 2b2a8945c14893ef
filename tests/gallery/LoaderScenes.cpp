/*
 * One scene: the loader screen opened on its own and pictured 1.1 seconds later.
 */
#include "src/app/StandAloneScreens.h"
#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> loaderScenes()
{
    return {
        {"loader.png",
         [](kit::Harness& harness) {
             openStandAloneScreen("Loader");
             harness.advance(1.1); // the bar half full
         }},
    };
}

} // namespace tarvel::gallery
