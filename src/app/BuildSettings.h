#pragma once

#include <string>
#include <vector>

// Fixed settings of the build. The values here are placeholders that reach nothing real; a release
// build replaces them.
namespace tarvel::BuildSettings {

inline constexpr const char* supportEmailAddress = "support@example.invalid";
inline constexpr const char* appID = "0000000000";
inline constexpr const char* storeWebAddress = "https://apps.example.invalid";
inline constexpr const char* xProfileHandle = "tarvel.example";
inline constexpr const char* xWebAddress = "https://x.example.invalid";
inline constexpr const char* xAppProfilePrefix = "x-example-invalid://user?screen_name=";
inline constexpr const char* privacyPolicyAddress = "https://www.example.invalid/tarvel/privacy";
inline constexpr const char* termsAddress = "https://www.example.invalid/tarvel/terms";

// One of the maker's other applications, as the settings list shows it. Each title holds a hyphen.
struct OtherApp {
    std::string title;
    std::string iconName; // an image asset
    std::string storeAddress;
};

inline const std::vector<OtherApp>& otherApps()
{
    static const std::vector<OtherApp> apps{
        {"Example - Placeholder App", "iconSmall", std::string(storeWebAddress) + "/us/app/id0000000001"},
    };
    return apps;
}

} // namespace tarvel::BuildSettings
