#pragma once

#include "kit/foundation/URL.h"
#include "kit/ui/ViewController.h"

#include <string>

namespace tarvel {

// The URL of an address fixed in the build. An address that does not form one is a fault of the build:
// the program stops with "Expected a valid URL".
kit::URL fixedURL(const std::string& address);

// The store's page for writing a review, and the link that shares the application.
std::string reviewAddress(const std::string& appID);
std::string shareAddress(const std::string& appID);

// The developer's profile on X: in the X application when it is there, otherwise on the web.
void openXProfile();
// A page of the application store (the maker's other applications).
void openStoreLink(const std::string& address);
// The page in the in-app browser, presented by `screen`.
void openInSafari(kit::ViewController& screen, const std::string& address);

} // namespace tarvel
