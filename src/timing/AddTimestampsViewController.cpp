#include "src/timing/AddTimestampsViewController.h"

namespace tarvel {

AddTimestampsViewController::AddTimestampsViewController() = default;
AddTimestampsViewController::~AddTimestampsViewController() = default;

} // namespace tarvel
