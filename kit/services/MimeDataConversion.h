#pragma once

// Between Qt's clipboard and drag data and kit's pasteboard items; only kit includes this.

#include "kit/services/Pasteboard.h"

#include <QMimeData>

#include <memory>
#include <vector>

namespace kit::detail {

// URLs become one item each (file URLs as file URLs), image data one image item with the bytes as they
// came (an in-process picture is written as PNG), movie data one item per movie format, and text one
// item, unless URLs came with it (their text form).
std::vector<PasteboardItem> itemsFromMimeData(const QMimeData& mimeData);
// Every URL goes to the URI list, the first image and every string (joined by lines) to the picture and
// the text, other data under its MIME type.
std::unique_ptr<QMimeData> mimeDataFromItems(const std::vector<PasteboardItem>& items);

} // namespace kit::detail
