#pragma once

// Between Qt's clipboard and drag data and kit's pasteboard items; only kit includes this.

#include "kit/services/Pasteboard.h"

#include <QMimeData>

#include <functional>
#include <memory>
#include <vector>

namespace kit::detail {

// URLs become one item each (file URLs as file URLs), image data one image item with the bytes as they
// came (an in-process picture is written as PNG), movie data one item per movie format, and text one
// item, unless URLs came with it (their text form). Everything is read now: a drop's data lasts only as
// long as the drop.
std::vector<PasteboardItem> itemsFromMimeData(const QMimeData& mimeData);

// The bytes of one format as `itemsFromMimeData` would take them.
using FormatFetch = std::function<Result<Data>(const QString& format)>;
// The same items with only the URLs read (they name the items): every other representation is promised,
// fetched through `fetch` when it is read. Only the list of formats is asked for.
std::vector<PasteboardItem> offeredItemsFromMimeData(const QMimeData& mimeData, FormatFetch fetch);
Result<Data> dataOfFormat(const QMimeData& mimeData, const QString& format);
// Every URL goes to the URI list, the first image and every string (joined by lines) to the picture and
// the text, other data under its MIME type.
std::unique_ptr<QMimeData> mimeDataFromItems(const std::vector<PasteboardItem>& items);

} // namespace kit::detail
