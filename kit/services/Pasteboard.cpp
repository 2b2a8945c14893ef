/*
 * Implements the pasteboard's typed reads and writes over its items. Reads walk `items()` and each
 * item's representations in order. They keep those whose identifier conforms to the wanted content
 * type, read them (a promise is fetched at that point) and take the first that converts. Writes
 * build one item per value and replace everything through `setItems`. Promised values cache their
 * fetch in state shared by every copy, and `itemProviders` passes promises on without fetching
 * them.
 */
#include "kit/services/Pasteboard.h"

#include "kit/foundation/Assert.h"

#include <algorithm>

namespace kit {

namespace {

std::shared_ptr<Pasteboard>& generalPasteboard()
{
    // Built on first use; handing out a reference to the pointer lets `setGeneral` replace what
    // `general()` dereferences from then on.
    static std::shared_ptr<Pasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    return pasteboard;
}

// The content of each representation that conforms to `type`, in order, read only when reached; the
// first that `convert` accepts wins.
template <class T, class Convert>
std::optional<T> firstOf(const PasteboardItem& item, const ContentType& type, Convert convert)
{
    // Representations are listed highest fidelity first, so the first conforming one that converts
    // is the best the item has.
    for (const auto& [identifier, value] : item.representations) {
        if (!ContentType(identifier).conformsTo(type))
            continue;
        // A promised representation is fetched here. A failed read is skipped rather than ending
        // the search, so a later representation of the same item can still answer.
        auto content = value.read();
        if (!content)
            continue;
        if (std::optional<T> converted = convert(content.value()))
            return converted;
    }
    return std::nullopt;
}

std::optional<std::string> stringOf(const PasteboardItem& item)
{
    // Held text is taken as it is; bytes go through `stringFromData`, and if that gives none the
    // next plain-text representation is tried.
    return firstOf<std::string>(item, ContentType::plainText(), [](const ProvidedItem& value) -> std::optional<std::string> {
        if (const auto* text = std::get_if<std::string>(&value))
            return *text;
        if (const auto* data = std::get_if<Data>(&value))
            return stringFromData(*data);
        return std::nullopt;
    });
}

std::optional<Image> imageOf(const PasteboardItem& item)
{
    // Bytes that `Image::fromData` cannot decode count as no image. An item with undecodable PNG
    // bytes followed by a held `Image` still answers with the second.
    return firstOf<Image>(item, ContentType::image(), [](const ProvidedItem& value) -> std::optional<Image> {
        if (const auto* image = std::get_if<Image>(&value))
            return *image;
        if (const auto* data = std::get_if<Data>(&value)) {
            if (auto decoded = Image::fromData(*data))
                return decoded.value();
        }
        return std::nullopt;
    });
}

std::optional<URL> urlOf(const PasteboardItem& item)
{
    // A URL held as text is converted with `URL::string`; held bytes are not considered for URLs.
    return firstOf<URL>(item, ContentType::url(), [](const ProvidedItem& value) -> std::optional<URL> {
        if (const auto* url = std::get_if<URL>(&value))
            return *url;
        if (const auto* text = std::get_if<std::string>(&value))
            return URL::string(*text);
        return std::nullopt;
    });
}

// Items that give no value are skipped, so the result can be shorter than `items` and its indexes
// need not match item indexes.
template <class T, class Reader>
std::vector<T> collect(const std::vector<PasteboardItem>& items, Reader read)
{
    std::vector<T> found;
    for (const auto& item : items) {
        if (auto value = read(item))
            found.push_back(std::move(*value));
    }
    return found;
}

} // namespace

PasteboardValue PasteboardValue::promised(Fetch fetch)
{
    KIT_ASSERT(fetch != nullptr, "a promise needs a fetch");
    PasteboardValue value;
    // Shared by the copies of the item, so that the owner is asked once.
    auto fetched = std::make_shared<std::optional<Result<Data>>>();
    // The first read stores the fetch's result, error or not, and every later read from any copy
    // returns that stored result without calling `fetch` again.
    value.fetch_ = [fetch = std::move(fetch), fetched]() -> Result<Data> {
        if (!*fetched)
            *fetched = fetch();
        return **fetched;
    };
    return value;
}

Result<ProvidedItem> PasteboardValue::read() const
{
    // A value holds either an item or a fetch, never both: the public constructor sets `held_`,
    // and `promised` sets a non-null `fetch_`.
    if (held_)
        return *held_;
    auto data = fetch_();
    // A fetch error is passed on as it came; fetched bytes come back as `Data` inside a
    // `ProvidedItem`.
    if (!data)
        return data.error();
    return ProvidedItem(std::move(data).value());
}

PasteboardItem PasteboardItem::string(std::string text)
{
    // Each factory makes an item with exactly one representation.
    return {{{ContentType::plainText().identifier(), ProvidedItem(std::move(text))}}};
}

PasteboardItem PasteboardItem::image(Image image)
{
    // Kept under PNG's identifier although the representation holds the `Image` itself, not
    // encoded bytes.
    return {{{ContentType::png().identifier(), ProvidedItem(std::move(image))}}};
}

PasteboardItem PasteboardItem::url(URL url)
{
    // File URLs and other URLs go under different identifiers, so a provider can recognise a file.
    ContentType type = url.isFileURL() ? ContentType::fileURL() : ContentType::url();
    return {{{type.identifier(), ProvidedItem(std::move(url))}}};
}

Pasteboard& Pasteboard::general() { return *generalPasteboard(); }

void Pasteboard::setGeneral(std::shared_ptr<Pasteboard> pasteboard)
{
    KIT_ASSERT(pasteboard != nullptr, "a pasteboard is required");
    generalPasteboard() = std::move(pasteboard);
}

std::optional<std::string> Pasteboard::string() const
{
    // Goes through `strings()`, so the first convertible plain-text representation of every item
    // is read (and fetched), not only up to the first match.
    auto found = strings();
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::vector<std::string> Pasteboard::strings() const { return collect<std::string>(items(), stringOf); }

void Pasteboard::setString(std::string text) { setItems({PasteboardItem::string(std::move(text))}); }

std::optional<Image> Pasteboard::image() const
{
    for (const auto& item : items()) {
        if (auto image = imageOf(item))
            return image;
    }
    return std::nullopt;
}

std::vector<Image> Pasteboard::images() const { return collect<Image>(items(), imageOf); }

void Pasteboard::setImage(Image image) { setItems({PasteboardItem::image(std::move(image))}); }

std::optional<URL> Pasteboard::url() const
{
    for (const auto& item : items()) {
        if (auto url = urlOf(item))
            return url;
    }
    return std::nullopt;
}

std::vector<URL> Pasteboard::urls() const { return collect<URL>(items(), urlOf); }

void Pasteboard::setURL(URL url) { setItems({PasteboardItem::url(std::move(url))}); }

// One item per URL, in order; an empty vector leaves the pasteboard empty.
void Pasteboard::setURLs(std::vector<URL> urls)
{
    std::vector<PasteboardItem> items;
    for (auto& url : urls)
        items.push_back(PasteboardItem::url(std::move(url)));
    setItems(std::move(items));
}

bool Pasteboard::hasStrings() const { return hasRepresentationConformingTo(ContentType::plainText()); }

bool Pasteboard::hasImages() const { return hasRepresentationConformingTo(ContentType::image()); }

bool Pasteboard::hasURLs() const { return hasRepresentationConformingTo(ContentType::url()); }

// Only identifiers are compared, so nothing is read or fetched. An item whose matching
// representation would fail to read or convert still counts.
bool Pasteboard::hasRepresentationConformingTo(const ContentType& type) const
{
    const auto& all = items();
    return std::any_of(all.begin(), all.end(), [&](const PasteboardItem& item) {
        return std::any_of(item.representations.begin(), item.representations.end(),
                           [&](const auto& representation) { return ContentType(representation.first).conformsTo(type); });
    });
}

std::vector<std::shared_ptr<ItemProvider>> Pasteboard::itemProviders() const { return kit::itemProviders(items()); }

std::vector<std::shared_ptr<ItemProvider>> itemProviders(const std::vector<PasteboardItem>& items)
{
    std::vector<std::shared_ptr<ItemProvider>> providers;
    for (const auto& item : items) {
        auto provider = std::make_shared<ItemProvider>();
        for (const auto& [identifier, value] : item.representations) {
            // A promise is registered with its fetch. The provider fetches only when loaded and
            // shares the cached result with the pasteboard's copy.
            if (const auto* promise = value.promise()) {
                provider->registerPromisedData(ContentType(identifier), *promise);
                continue;
            }
            // `held()` is non-null past the promise check, because a value without a fetch always
            // holds an item.
            const auto* url = std::get_if<URL>(value.held());
            if (url && url->isFileURL())
                provider->registerFileURL(*url);
            else
                provider->registerItem(ContentType(identifier), *value.held());
        }
        providers.push_back(std::move(provider));
    }
    return providers;
}

// Every call counts as a change, even with the same items: two `setString` calls with equal text
// take the change count from 0 to 2.
void MemoryPasteboard::setItems(std::vector<PasteboardItem> items)
{
    items_ = std::move(items);
    ++changeCount_;
}

} // namespace kit
