#pragma once

#include "kit/ui/InterfaceDescription.h"

namespace tarvel {

// The scenes of the screens that no code creates, their segues and unwinds.
kit::InterfaceDescription mainInterface();

// The classes the interface description names, registered under their own names.
void registerInterfaceClasses();

// Registers the classes, then reads the description (a fault in it stops the program, naming it) and
// makes it the application's main storyboard.
void readMainInterface();

} // namespace tarvel
