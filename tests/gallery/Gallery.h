#pragma once

#include "kit/graphics/Image.h"
#include "kit/testing/Harness.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvel::gallery {

// One named state of the application: the harness has launched Tarvel on the profile; `prepare` drives
// it into the state to be pictured.
struct Scene {
    std::string fileName;
    std::function<void(kit::Harness& harness)> prepare;
};

// Each area's scenes live in a file of their own.
std::vector<Scene> editorScenes();
std::vector<Scene> exportScenes();
std::vector<Scene> timingScenes();
std::vector<Scene> mediaScenes();
std::vector<Scene> settingsScenes();
std::vector<Scene> projectsScenes();
std::vector<Scene> loaderScenes();

// Stores "Light Mode", which each screen of the road takes as it comes on screen.
void storeLightLook();

// The picture of the key window, with the phone's software keyboard drawn in when it is up (the
// harness has no picture of the keyboard itself).
kit::Image sceneImage(kit::Harness& harness);

} // namespace tarvel::gallery
