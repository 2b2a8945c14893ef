/*
 * Holds an item's representations in registration order and serves each load from the first one
 * whose type conforms to the asked identifier. A load resolves that representation on the calling
 * thread, where promised bytes are fetched and stored as plain data, then moves the copy into a
 * task on the global queue. There the helpers turn the copy into the result: raw bytes, a decoded
 * image, text, a URL, the registered item, or a file written into a fresh temporary folder.
 * Because each task holds only its copy and never the provider, the provider can be dropped while
 * a load runs.
 */
#include "kit/services/ItemProvider.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/UUID.h"

#include <algorithm>

namespace kit {

namespace {

constexpr const char* errorDomain = "NSItemProviderErrorDomain";
constexpr long cannotLoadRepresentation = -1000;
constexpr long unexpectedValueClass = -1100;

using Representation = ItemProvider::Representation;

// Encodes a registered object as bytes for the requested type. An image becomes JPEG at quality
// 0.9 when the type conforms to JPEG and PNG otherwise. Text and a URL's absolute string go
// through dataFromString, and data passes unchanged.
Result<Data> encodedObject(const ProvidedItem& object, const ContentType& type)
{
    if (const auto* image = std::get_if<Image>(&object))
        return type.conformsTo(ContentType::jpeg()) ? image->jpegData(0.9) : image->pngData();
    if (const auto* text = std::get_if<std::string>(&object))
        return dataFromString(*text);
    if (const auto* url = std::get_if<URL>(&object))
        return dataFromString(url->absoluteString());
    return std::get<Data>(object);
}

// Only receives representations that came through representationForLoad, where a promise has
// already been replaced by data, so the three remaining kinds of source cover every case. A data
// loader runs on the current thread, which during a load is the background one.
Result<Data> dataOf(const Representation& representation)
{
    if (const auto* loader = std::get_if<ItemProvider::DataLoader>(&representation.source))
        return (*loader)();
    if (const auto* file = std::get_if<URL>(&representation.source))
        return FileManager::defaultManager().contentsOfFile(*file);
    return encodedObject(std::get<ProvidedItem>(representation.source), representation.type);
}

// A clone or a hard link where the file system allows, so that a large movie is not copied twice; else a
// copy. Anything but a regular file is refused before it is opened.
Result<void> placeFile(const URL& source, const URL& destination)
{
    return FileManager::defaultManager().placeItem(source, destination);
}

std::string fileNameFor(const Representation& representation, const std::optional<std::string>& suggestedName)
{
    // A file keeps its own name. Anything else is named from the suggested name (or "item") plus
    // the type's preferred extension, so a suggested name of "Trip" with a preferred extension of
    // png gives "Trip.png".
    if (const auto* file = std::get_if<URL>(&representation.source))
        return file->lastPathComponent();
    std::string name = suggestedName.value_or("item");
    if (auto extension = representation.type.preferredFilenameExtension())
        name += "." + *extension;
    return name;
}

Result<void> writeRepresentation(const Representation& representation, const URL& destination)
{
    // A file is placed rather than read into memory; every other source is written out through its
    // bytes.
    if (const auto* file = std::get_if<URL>(&representation.source))
        return placeFile(*file, destination);
    auto data = dataOf(representation);
    if (!data)
        return data.error();
    return FileManager::defaultManager().write(data.value(), destination);
}

// Makes the file in a folder of its own, runs `use` and removes the folder again.
void withTemporaryFile(const Representation& representation, const std::optional<std::string>& suggestedName,
                       const std::function<void(Result<URL>)>& use)
{
    auto& files = FileManager::defaultManager();
    // Each load gets a fresh UUID folder, so two loads that produce the same file name cannot
    // overwrite each other.
    URL folder = files.temporaryDirectory().appendingPathComponent("Loads").appendingPathComponent(UUID().uuidString());
    if (auto made = files.createDirectory(folder); !made) {
        use(made.error());
        return;
    }
    URL file = folder.appendingPathComponent(fileNameFor(representation, suggestedName));
    // `use` is called exactly once on every path. The folder is removed only after it returns,
    // which is why the file exists only during the completion; a failed removal is ignored.
    if (auto written = writeRepresentation(representation, file); !written)
        use(written.error());
    else
        use(file);
    (void)files.removeItem(folder);
}

Result<Image> imageOf(const Representation& representation)
{
    // A registered image is handed back as is, with no trip through encoded bytes. A file is
    // decoded from its path, and anything else from its bytes.
    if (const auto* object = std::get_if<ProvidedItem>(&representation.source)) {
        if (const auto* image = std::get_if<Image>(object))
            return *image;
    }
    if (const auto* file = std::get_if<URL>(&representation.source))
        return Image::fromFile(file->path());
    auto data = dataOf(representation);
    if (!data)
        return data.error();
    return Image::fromData(data.value());
}

Result<std::string> stringOf(const Representation& representation)
{
    // Any source becomes text once it has bytes; a registered URL yields its absolute string.
    auto data = dataOf(representation);
    if (!data)
        return data.error();
    return stringFromData(data.value());
}

Result<URL> urlOf(const Representation& representation)
{
    if (const auto* object = std::get_if<ProvidedItem>(&representation.source)) {
        if (const auto* url = std::get_if<URL>(object))
            return *url;
    }
    // Anything not registered as a URL object is read as bytes and parsed as a URL string. Bytes
    // that do not parse fail with the unexpected-value-class error, not the cannot-load one.
    auto data = dataOf(representation);
    if (!data)
        return data.error();
    if (auto url = URL::string(stringFromData(data.value())))
        return *url;
    return unexpectedValueClassError("URL");
}

Result<ProvidedItem> itemOf(const Representation& representation)
{
    if (const auto* object = std::get_if<ProvidedItem>(&representation.source))
        return *object;
    // A file source is handed out as its URL, not its contents; only a data loader's bytes are
    // fetched here.
    if (const auto* file = std::get_if<URL>(&representation.source))
        return ProvidedItem(*file);
    auto data = dataOf(representation);
    if (!data)
        return data.error();
    return ProvidedItem(std::move(data).value());
}

// Ties each loadable object type to the identifier it is looked up by and to the helper that
// builds it. These three specializations are the only types canLoadObject and loadObject accept.
template <class T>
struct ObjectTraits;
template <>
struct ObjectTraits<Image> {
    static constexpr const char* typeIdentifier = "public.image";
    static Result<Image> load(const Representation& r) { return imageOf(r); }
};
template <>
struct ObjectTraits<std::string> {
    static constexpr const char* typeIdentifier = "public.plain-text";
    static Result<std::string> load(const Representation& r) { return stringOf(r); }
};
template <>
struct ObjectTraits<URL> {
    static constexpr const char* typeIdentifier = "public.url";
    static Result<URL> load(const Representation& r) { return urlOf(r); }
};

} // namespace

std::shared_ptr<ItemProvider> ItemProvider::withContentsOfURL(const URL& fileURL)
{
    auto provider = std::make_shared<ItemProvider>();
    provider->registerFileURL(fileURL);
    // Drops the extension, so /tmp/Trip.mov suggests "Trip". The name is used when a
    // representation that is not a file is written out as a file.
    provider->setSuggestedName(fileURL.deletingPathExtension().lastPathComponent());
    return provider;
}

std::shared_ptr<ItemProvider> ItemProvider::withObject(Image image)
{
    auto provider = std::make_shared<ItemProvider>();
    provider->registerObject(std::move(image));
    return provider;
}

std::shared_ptr<ItemProvider> ItemProvider::withObject(std::string text)
{
    auto provider = std::make_shared<ItemProvider>();
    provider->registerObject(std::move(text));
    return provider;
}

std::shared_ptr<ItemProvider> ItemProvider::withObject(URL url)
{
    auto provider = std::make_shared<ItemProvider>();
    provider->registerObject(std::move(url));
    return provider;
}

void ItemProvider::registerDataRepresentation(const ContentType& type, DataLoader loader)
{
    representations_.push_back({type, std::move(loader)});
}

void ItemProvider::registerData(const ContentType& type, Data data)
{
    // Stored as an item rather than as a loader, so loadItem returns these bytes as Data.
    representations_.push_back({type, ProvidedItem(std::move(data))});
}

void ItemProvider::registerFileRepresentation(const ContentType& type, const URL& fileURL)
{
    representations_.push_back({type, fileURL});
}

void ItemProvider::registerFileURL(const URL& fileURL)
{
    // The file representation is added only for a known extension, and it comes first. Lookups it
    // matches therefore prefer the file over the URL object registered after it.
    if (auto type = ContentType::fromFilenameExtension(fileURL.pathExtension()))
        registerFileRepresentation(*type, fileURL);
    registerObject(fileURL);
}

void ItemProvider::registerItem(const ContentType& type, ProvidedItem item)
{
    representations_.push_back({type, std::move(item)});
}

void ItemProvider::registerPromisedData(const ContentType& type, DataLoader fetch)
{
    representations_.push_back({type, PromisedData{std::move(fetch)}});
}

void ItemProvider::registerObject(Image image)
{
    representations_.push_back({ContentType::png(), ProvidedItem(std::move(image))});
}

void ItemProvider::registerObject(std::string text)
{
    representations_.push_back({ContentType::plainText(), ProvidedItem(std::move(text))});
}

void ItemProvider::registerObject(URL url)
{
    ContentType type = url.isFileURL() ? ContentType::fileURL() : ContentType::url();
    representations_.push_back({type, ProvidedItem(std::move(url))});
}

std::vector<std::string> ItemProvider::registeredTypeIdentifiers() const
{
    std::vector<std::string> identifiers;
    for (const auto& representation : representations_) {
        // Keeps the first occurrence of each identifier, in registration order, so a type
        // registered twice is listed once.
        if (std::find(identifiers.begin(), identifiers.end(), representation.type.identifier()) == identifiers.end())
            identifiers.push_back(representation.type.identifier());
    }
    return identifiers;
}

bool ItemProvider::hasItemConformingToTypeIdentifier(std::string_view identifier) const
{
    return representationConformingTo(identifier) != nullptr;
}

const ItemProvider::Representation* ItemProvider::representationConformingTo(std::string_view identifier) const
{
    // The first match in registration order wins, which makes registration order the fidelity
    // order. The returned pointer points into the vector, so a later registration can invalidate
    // it.
    auto found = std::find_if(representations_.begin(), representations_.end(),
                              [&](const Representation& r) { return r.type.conformsTo(identifier); });
    return found == representations_.end() ? nullptr : &*found;
}

Result<ItemProvider::Representation> ItemProvider::representationForLoad(std::string_view identifier) const
{
    const Representation* found = representationConformingTo(identifier);
    if (!found)
        return cannotLoadRepresentationError(identifier);
    // Runs on the thread that asks, because each load calls it while building its task. A promised
    // fetch happens here, and its failure becomes the load's error. The result is a copy, with
    // promised bytes stored as plain data under the same type.
    const auto* promised = std::get_if<PromisedData>(&found->source);
    if (!promised)
        return *found;
    auto data = promised->fetch();
    if (!data)
        return data.error();
    return Representation{found->type, ProvidedItem(std::move(data).value())};
}

template <class T>
bool ItemProvider::canLoadObject() const
{
    return hasItemConformingToTypeIdentifier(ObjectTraits<T>::typeIdentifier);
}

template <class T>
void ItemProvider::loadObject(std::function<void(Result<T>)> completion) const
{
    // The capture is evaluated now, on the calling thread, so the lookup and any promised fetch
    // finish before the task is queued.
    GlobalQueue::async([representation = representationForLoad(ObjectTraits<T>::typeIdentifier),
                        completion = std::move(completion)] {
        if (!representation)
            completion(representation.error());
        else
            completion(ObjectTraits<T>::load(representation.value()));
    });
}

// Only these instantiations are compiled, so using either template with another type fails to
// link.
template bool ItemProvider::canLoadObject<Image>() const;
template bool ItemProvider::canLoadObject<std::string>() const;
template bool ItemProvider::canLoadObject<URL>() const;
template void ItemProvider::loadObject<Image>(std::function<void(Result<Image>)>) const;
template void ItemProvider::loadObject<std::string>(std::function<void(Result<std::string>)>) const;
template void ItemProvider::loadObject<URL>(std::function<void(Result<URL>)>) const;

void ItemProvider::loadDataRepresentation(std::string typeIdentifier,
                                          std::function<void(Result<Data>)> completion) const
{
    GlobalQueue::async([representation = representationForLoad(typeIdentifier), completion = std::move(completion)] {
        if (!representation)
            completion(representation.error());
        else
            completion(dataOf(representation.value()));
    });
}

void ItemProvider::loadFileRepresentation(std::string typeIdentifier,
                                          std::function<void(Result<URL>)> completion) const
{
    // The suggested name is copied when the load is asked for; renaming the provider afterwards
    // does not affect this load.
    GlobalQueue::async([representation = representationForLoad(typeIdentifier), name = suggestedName_,
                        completion = std::move(completion)] {
        if (!representation)
            completion(representation.error());
        else
            withTemporaryFile(representation.value(), name, completion);
    });
}

void ItemProvider::loadInPlaceFileRepresentation(std::string typeIdentifier,
                                                 std::function<void(Result<URL>)> completion) const
{
    // The identifier is kept for the error message. Only a file source counts, so a registered URL
    // object or promised bytes fail as cannot-load.
    GlobalQueue::async([representation = representationForLoad(typeIdentifier), typeIdentifier,
                        completion = std::move(completion)] {
        if (!representation)
            completion(representation.error());
        else if (const auto* file = std::get_if<URL>(&representation.value().source))
            completion(*file);
        else
            completion(cannotLoadRepresentationError(typeIdentifier));
    });
}

void ItemProvider::loadItem(std::string typeIdentifier, std::function<void(Result<ProvidedItem>)> completion) const
{
    GlobalQueue::async([representation = representationForLoad(typeIdentifier), completion = std::move(completion)] {
        if (!representation)
            completion(representation.error());
        else
            completion(itemOf(representation.value()));
    });
}

Error cannotLoadRepresentationError(std::string_view typeIdentifier)
{
    return Error{errorDomain, cannotLoadRepresentation,
                 "Cannot load representation of type " + std::string(typeIdentifier)};
}

Error unexpectedValueClassError(std::string_view className)
{
    return Error{errorDomain, unexpectedValueClass, "Could not coerce an item to class " + std::string(className)};
}

} // namespace kit
