#include "src/media/AddVideoViewController.h"

namespace tarvel {

AddVideoViewController::AddVideoViewController() = default;
AddVideoViewController::~AddVideoViewController() = default;

} // namespace tarvel
