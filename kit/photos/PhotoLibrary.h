#pragma once

#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"

#include <functional>
#include <optional>

namespace kit {

enum class PhotoLibraryAccessLevel { addOnly, readWrite };

// The platform's values.
enum class PhotoLibraryAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };

// The photo library: on the desktop, the folder "Tarvel" in the user's pictures folder. Access is granted
// without asking unless the defaults store's "kitPhotoLibraryAccess" says "denied" (or "restricted"), which
// is how a test or a user withholds it. Saved items never replace one another: each gets a name of its
// own ("Tarvel 2026-12-15 07.30.12.mov", then "... 2.mov", "... 3.mov"), and each is written completely
// or not at all. Callbacks come on a background thread, as the platform's do. Safe from any thread.
class PhotoLibrary {
public:
    static constexpr const char* accessSettingKey = "kitPhotoLibraryAccess";

    static PhotoLibrary& shared();

    static PhotoLibraryAuthorizationStatus authorizationStatus(PhotoLibraryAccessLevel level);
    static void requestAuthorization(PhotoLibraryAccessLevel level,
                                     std::function<void(PhotoLibraryAuthorizationStatus status)> handler);

    using ChangeCompletion = std::function<void(bool success, std::optional<Error> error)>;
    // Runs `changes` on a background thread, where it makes creation requests (`AssetChangeRequest`), then
    // carries them out: all of them, or, when one fails, none (what the others saved is taken back).
    void performChanges(std::function<void()> changes, ChangeCompletion completion);

    // <pictures>/Tarvel/, read from the environment each time.
    static URL libraryFolder();
    // Removes, on a background queue, what saves cut short by a crash left in the library folder (hidden
    // files of its own names only, and none of a save under way); a launch calls it.
    static void removeLeftoversOfInterruptedSaves();

private:
    PhotoLibrary() = default;
};

} // namespace kit
