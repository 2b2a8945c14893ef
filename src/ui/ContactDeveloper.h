#pragma once

#include "kit/ui/ViewController.h"

#include <string>

namespace tarvel {

// Lets the golfer write to the developer at `supportAddress`, presented by `screen`.
void contactDeveloper(kit::ViewController& screen, const std::string& supportAddress);

} // namespace tarvel
