#include "src/export/FinalVideoViewController.h"

namespace tarvel {

FinalVideoViewController::FinalVideoViewController() = default;
FinalVideoViewController::~FinalVideoViewController() = default;

} // namespace tarvel
