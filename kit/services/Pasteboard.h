#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/services/ItemProvider.h"
#include "kit/ui/TextClipboard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// A representation's content: held, or promised by whoever put it on the pasteboard and fetched only when
// it is read (the desktop's clipboard, where every fetch is a round trip to another application). Asking
// which types an item offers never reads it. A fetched promise is kept. Main thread only.
class PasteboardValue {
public:
    using Fetch = std::function<Result<Data>()>;

    PasteboardValue(ProvidedItem item) : held_(std::move(item)) {}
    static PasteboardValue promised(Fetch fetch);

    // What is held; none for a promise.
    const ProvidedItem* held() const { return held_ ? &*held_ : nullptr; }
    const Fetch* promise() const { return fetch_ ? &fetch_ : nullptr; }
    // The content: what is held, or the promised bytes, fetched now (once).
    Result<ProvidedItem> read() const;

private:
    PasteboardValue() = default;

    std::optional<ProvidedItem> held_;
    Fetch fetch_;
};

// One item on a pasteboard: its representations under their type identifiers, highest fidelity first.
struct PasteboardItem {
    std::vector<std::pair<std::string, PasteboardValue>> representations;

    static PasteboardItem string(std::string text);
    static PasteboardItem image(Image image);
    static PasteboardItem url(URL url);
};

// The general pasteboard: what was last copied, as items. `changeCount` goes up by at least one with
// every change, whoever made it. The shared one keeps its items in memory until the desktop shell
// installs the system clipboard, so tests never touch the desktop's clipboard. Main thread only.
class Pasteboard : public TextClipboard {
public:
    virtual ~Pasteboard() = default;

    static Pasteboard& general();
    static void setGeneral(std::shared_ptr<Pasteboard> pasteboard);

    // Valid until the next change.
    virtual const std::vector<PasteboardItem>& items() const = 0;
    virtual void setItems(std::vector<PasteboardItem> items) = 0;
    virtual long changeCount() const = 0;
    int numberOfItems() const { return int(items().size()); }

    // The first item that holds each; setting one replaces everything on the pasteboard.
    std::optional<std::string> string() const override;
    std::vector<std::string> strings() const;
    void setString(std::string text) override;
    std::optional<Image> image() const; // a representation that does not decode counts as none
    std::vector<Image> images() const;
    void setImage(Image image);
    std::optional<URL> url() const;
    std::vector<URL> urls() const;
    void setURL(URL url);
    void setURLs(std::vector<URL> urls);

    // Asked by type alone, without reading the content.
    bool hasStrings() const;
    bool hasImages() const;
    bool hasURLs() const;

    // One provider per item. A file URL also offers the file itself under its type, so a copied movie
    // file counts as a movie. Promised content is fetched when a load asks for it, not before.
    std::vector<std::shared_ptr<ItemProvider>> itemProviders() const;

private:
    bool hasRepresentationConformingTo(const ContentType& type) const;
};

// One provider per item, as `Pasteboard::itemProviders` makes them.
std::vector<std::shared_ptr<ItemProvider>> itemProviders(const std::vector<PasteboardItem>& items);

// A pasteboard that lives in memory: the default shared one, and the one tests use.
class MemoryPasteboard final : public Pasteboard {
public:
    const std::vector<PasteboardItem>& items() const override { return items_; }
    void setItems(std::vector<PasteboardItem> items) override;
    long changeCount() const override { return changeCount_; }

private:
    std::vector<PasteboardItem> items_;
    long changeCount_ = 0;
};

} // namespace kit
