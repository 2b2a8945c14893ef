#pragma once

#include "kit/desktop/ApplicationInfo.h"
#include "kit/ui/Application.h"

#include <functional>
#include <memory>

namespace kit::desktop {

using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

// The program entry on the desktop: makes the application object with the process arguments, launches the
// delegate the factory makes (unless another instance of the user's already runs: then the launch, with its
// quick action, is handed over to it and this process ends), runs until the window is closed and returns
// the exit status. Without a display it says so on standard error and returns 1.
int runApplication(int argc, char** argv, const ApplicationInfo& info, const ApplicationDelegateFactory& makeDelegate);

} // namespace kit::desktop
