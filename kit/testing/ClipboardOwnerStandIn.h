#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/URL.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit::testing {

// Stands in for another application that holds the desktop's clipboard: it puts formats (MIME types and
// their bytes) and file URLs on Qt's clipboard, and counts every time the bytes of a format are fetched
// (the URI list aside: it only names the files). While it exists the general pasteboard is the desktop's
// (`DesktopPasteboard`); afterwards an empty one in memory. Needs the harness (offscreen Qt).
class ClipboardOwnerStandIn {
public:
    ClipboardOwnerStandIn(std::vector<std::pair<std::string, Data>> formats, std::vector<URL> fileURLs = {});
    ~ClipboardOwnerStandIn();
    ClipboardOwnerStandIn(const ClipboardOwnerStandIn&) = delete;
    ClipboardOwnerStandIn& operator=(const ClipboardOwnerStandIn&) = delete;

    // How many times content was fetched, and of which formats.
    int contentFetches() const;
    std::vector<std::string> fetchedFormats() const;

    // The fetches, as the clipboard's data records them (it may outlive this object).
    struct Record;

private:
    std::shared_ptr<Record> record_;
};

} // namespace kit::testing
