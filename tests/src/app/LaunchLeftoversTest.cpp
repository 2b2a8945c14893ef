/*
 * Checks the leftover cleanup at launch. Two earlier run folders in the shared temporary directory
 * hold copies, and the library folder holds a hidden partial-save file next to a saved movie. The
 * test takes an exclusive lock on one run folder, as a running instance would. After the app
 * launches and the global queue goes idle, only the locked folder with its file and the saved
 * movie may remain. The app's own temporary directory must sit in the same shared folder.
 */
#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/testing/Harness.h"
#include "src/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Sorted so that comparisons don't depend on directory iteration order.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Copies of picks and exports pile up in the temporary folder, and a crash during a save leaves a hidden
// file in the library: a launch removes what ended runs left, and keeps what another running instance
// (its folder locked) is using.
TEST(LaunchLeftoversTest, ALaunchRemovesWhatEndedRunsLeftAndKeepsWhatAnotherInstanceUses)
{
    Harness harness;
    const fs::path shared = fs::path(harness.home()) / ".cache" / "tarvel" / "tmp";
    const fs::path library = fs::path(harness.home()) / "Pictures" / "Tarvel";
    fs::create_directories(shared / "run-Ended1");
    fs::create_directories(shared / "run-Other1");
    fs::create_directories(library);
    std::ofstream(shared / "run-Ended1" / "3F2504E0-4F89-11D3-9A0C-0305E82C3301.mov") << "an earlier pick";
    std::ofstream(shared / "run-Other1" / "6F9619FF-8B86-D011-B42D-00CF4FC964FF.mov") << "another instance's pick";
    std::ofstream(library / ".Tarvel 2026-01-01 00.00.00.mov.copy-x1Y2z3") << "half a save";
    std::ofstream(library / "Tarvel 2026-01-01 00.00.00 2.mov") << "a saved movie";
    // An exclusive, non-blocking flock on the folder, the lock a live instance holds on its run
    // folder.
    const int otherInstance = ::open((shared / "run-Other1").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(otherInstance, LOCK_EX | LOCK_NB), 0);

    harness.launch([] { return std::make_shared<tarvel::AppDelegate>(); });
    // Waits for the cleanup work on the global queue to finish. The lock is released only
    // afterwards, so it is held throughout the cleanup.
    ASSERT_TRUE(harness.runUntil([] { return GlobalQueue::isIdle(); }));
    ::close(otherInstance);

    // The unlocked run folder is removed and the locked one kept intact; in the library only the
    // hidden partial save is removed.
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{"run-Other1"});
    EXPECT_EQ(namesIn(shared / "run-Other1"), std::vector<std::string>{"6F9619FF-8B86-D011-B42D-00CF4FC964FF.mov"});
    EXPECT_EQ(namesIn(library), std::vector<std::string>{"Tarvel 2026-01-01 00.00.00 2.mov"});

    const fs::path own = FileManager::defaultManager().temporaryDirectory().path();
    EXPECT_EQ(own.parent_path(), shared) << "this run works in a folder of its own beside the other's";
}

} // namespace
