#pragma once

#include "kit/desktop/ApplicationInfo.h"
#include "kit/ui/Application.h"

#include <functional>
#include <memory>

namespace kit::desktop {

using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

// The program entry on the desktop. --help and --version are answered at once. Then it finds the art (see
// AssetFolderSearch) and registers the manifest, which may read it; makes the application object with the
// process arguments, launches the delegate the factory makes (unless another instance of the user's already
// runs: then the launch, with its quick action, is handed over to it and this process ends), runs until the
// window is closed and returns the exit status. Without a display that can be opened, or without its art,
// it says so in one line on standard error and returns 1; a usage error returns 2.
int runApplication(int argc, char** argv, const ApplicationInfo& info, const std::function<void()>& registerManifest,
                   const ApplicationDelegateFactory& makeDelegate);

} // namespace kit::desktop
