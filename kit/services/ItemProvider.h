#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/services/ContentType.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kit {

// An item as `loadItem` hands it out.
using ProvidedItem = std::variant<Data, std::string, URL, Image>;

// Offers one dragged, copied or picked item in the representations it was registered with (a movie
// file, an image, a URL, text), each under a type identifier, highest fidelity first. Nothing is read
// until asked for: every load runs on a background thread (promised data is fetched first, on the thread
// that asks) and calls its completion there exactly once, as the platform does; whoever touches a screen from it hops to the main queue. A provider may be
// dropped while a load runs. Register representations before handing the provider out.
class ItemProvider {
public:
    using DataLoader = std::function<Result<Data>()>; // runs on a background thread

    ItemProvider() = default;
    // A file: its type (by extension, when kit knows it) as a file representation, and its file URL.
    static std::shared_ptr<ItemProvider> withContentsOfURL(const URL& fileURL);
    static std::shared_ptr<ItemProvider> withObject(Image image);
    static std::shared_ptr<ItemProvider> withObject(std::string text);
    static std::shared_ptr<ItemProvider> withObject(URL url);

    void registerDataRepresentation(const ContentType& type, DataLoader loader);
    void registerData(const ContentType& type, Data data);
    // The file is read when a load asks for it.
    void registerFileRepresentation(const ContentType& type, const URL& fileURL);
    // The file's type (by extension, when kit knows it) as a file representation, then the file URL.
    void registerFileURL(const URL& fileURL);
    // An item under a type of the caller's choosing (a pasteboard's representation).
    void registerItem(const ContentType& type, ProvidedItem item);
    // Bytes that are fetched when a load asks for them, on the thread that asks and before the load goes
    // to the background: content that only that thread may fetch (the desktop clipboard's, on the main
    // thread). Asking about types never fetches them.
    void registerPromisedData(const ContentType& type, DataLoader fetch);
    // An image registers as PNG, text as plain text, a URL as a file URL or a URL.
    void registerObject(Image image);
    void registerObject(std::string text);
    void registerObject(URL url);

    std::vector<std::string> registeredTypeIdentifiers() const;
    bool hasItemConformingToTypeIdentifier(std::string_view identifier) const;
    const std::optional<std::string>& suggestedName() const { return suggestedName_; }
    void setSuggestedName(std::optional<std::string> name) { suggestedName_ = std::move(name); }

    // T is Image, std::string or URL.
    template <class T>
    bool canLoadObject() const;
    template <class T>
    void loadObject(std::function<void(Result<T>)> completion) const;

    // The bytes of the first representation conforming to the type.
    void loadDataRepresentation(std::string typeIdentifier, std::function<void(Result<Data>)> completion) const;
    // A file holding the representation: a copy in a private temporary folder that exists only while the
    // completion runs (copy it elsewhere to keep it) and is removed when the completion returns.
    void loadFileRepresentation(std::string typeIdentifier, std::function<void(Result<URL>)> completion) const;
    // The file itself where the representation is a file (nothing is copied: read it, copy it once); else
    // fails as a load of a type the provider does not hold, and the bytes are to be loaded as data.
    void loadInPlaceFileRepresentation(std::string typeIdentifier, std::function<void(Result<URL>)> completion) const;
    // The representation as registered: the object, the file's URL for a file, else the data.
    void loadItem(std::string typeIdentifier, std::function<void(Result<ProvidedItem>)> completion) const;

    struct PromisedData {
        DataLoader fetch;
    };
    struct Representation {
        ContentType type;
        std::variant<DataLoader, URL, ProvidedItem, PromisedData> source;
    };

private:
    const Representation* representationConformingTo(std::string_view identifier) const;
    // The representation a load of that type works on, a promised one fetched now.
    Result<Representation> representationForLoad(std::string_view identifier) const;

    std::vector<Representation> representations_;
    std::optional<std::string> suggestedName_;
};

// The errors of failed loads (domain "NSItemProviderErrorDomain").
Error cannotLoadRepresentationError(std::string_view typeIdentifier);
Error unexpectedValueClassError(std::string_view className);

} // namespace kit
