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

std::vector<Scene> editorScenes();

// The picture of the key window, with the phone's software keyboard drawn in when it is up (the
// harness has no picture of the keyboard itself).
kit::Image sceneImage(kit::Harness& harness);

} // namespace tarvel::gallery
