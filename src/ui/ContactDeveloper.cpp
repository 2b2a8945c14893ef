#include "src/ui/ContactDeveloper.h"

namespace tarvel {

// FIXME: the mail composer and its fallback alert are not built yet; until they are, nothing opens.
void contactDeveloper(kit::ViewController&, const std::string&) {}

} // namespace tarvel
