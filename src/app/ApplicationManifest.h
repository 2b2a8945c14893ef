#pragma once

namespace tarvel {

// The application's information: its display name and version. Reads nothing else.
void registerApplicationInformation();

// The information, the scene manifest, whose configuration "Default Configuration" makes a SceneDelegate,
// and the interface description of the screens no code creates, whose colours are checked in the asset
// catalogue (so its folder must be settled first). Registered before the application launches (by the
// program entry, and by tests that boot the application).
void registerApplicationManifest();

} // namespace tarvel
