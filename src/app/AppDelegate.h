#pragma once

#include "kit/foundation/PropertyList.h"
#include "kit/ui/Application.h"

#include <cstdint>
#include <string>

namespace tarvel {

// The application delegate: at launch it makes sure the store holds every value later screens read
// without checking, and clears away what earlier runs left behind. It holds no state.
class AppDelegate : public kit::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::Application& application, const kit::LaunchOptions& options) override;
    kit::SceneConfiguration configurationForConnecting(kit::Application& application, kit::SceneSession& session,
                                                       const kit::ConnectionOptions& options) override;
    void didDiscardSceneSessions(kit::Application& application) override;
    // The desktop's menu bar leads to the screens that no screen of the road opens.
    void buildMenu(kit::MainMenu& menu) override;

private:
    void registerDefaults();
    void removeLeftoversOfEndedRuns();
    // Each writes the value only when the store has nothing under the key; a value of any type stays.
    void registerDefault(const std::string& key, bool value);
    void registerDefault(const std::string& key, std::int64_t value);
    void registerDefault(const std::string& key, kit::PropertyList::Array value);
};

} // namespace tarvel
