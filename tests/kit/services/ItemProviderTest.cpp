/*
 * Checks ItemProvider's registration and loading. A provider made from a file URL registers the
 * type named by the file's extension, followed by public.file-url; one made from an object
 * registers that object's forms. Each load hands its Result to a completion: Completed records it
 * together with the thread it ran on, and await spins the harness until it arrives. The tests
 * cover file, data, object and item loads, failures, and a load that finishes after its provider
 * is gone.
 */
#include "kit/services/ItemProvider.h"
#include "tests/kit/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::testing;
namespace fs = std::filesystem;

namespace {

class ItemProviderTest : public ::testing::Test {
protected:
    Harness harness;
    std::thread::id mainThread = std::this_thread::get_id();
    fs::path home = harness.home();

    // Writes the bytes under the harness home and returns a file URL to them. Callers rely on the
    // name's extension for the type.
    URL file(const std::string& name, const std::string& bytes)
    {
        writeBytes(home / name, bytes);
        return URL::fileURLWithPath((home / name).string());
    }
};

TEST_F(ItemProviderTest, AFileIsOfferedUnderItsTypeAndAsAFileURL)
{
    auto movie = ItemProvider::withContentsOfURL(file("Round.MOV", "movie"));
    EXPECT_EQ(movie->registeredTypeIdentifiers(),
              (std::vector<std::string>{"com.apple.quicktime-movie", "public.file-url"}));
    EXPECT_TRUE(movie->hasItemConformingToTypeIdentifier("public.movie"));
    EXPECT_TRUE(movie->hasItemConformingToTypeIdentifier("public.url"));
    EXPECT_FALSE(movie->hasItemConformingToTypeIdentifier("public.image"));
    EXPECT_FALSE(movie->canLoadObject<Image>());
    EXPECT_TRUE(movie->canLoadObject<URL>());
    // The suggested name is the filename without its extension.
    EXPECT_EQ(movie->suggestedName(), "Round");

    auto unknown = ItemProvider::withContentsOfURL(file("notes.xyz", "?"));
    // An extension with no known type leaves only the file URL.
    EXPECT_EQ(unknown->registeredTypeIdentifiers(), std::vector<std::string>{"public.file-url"});
    // Image loading is offered from the .png extension alone; the bytes x are not checked here.
    EXPECT_TRUE(ItemProvider::withContentsOfURL(file("photo.png", "x"))->canLoadObject<Image>());
}

TEST_F(ItemProviderTest, AFileRepresentationExistsOnlyWhileTheCompletionRuns)
{
    auto provider = ItemProvider::withContentsOfURL(file("clip.mov", "frames"));
    std::optional<fs::path> seen;
    std::string contentsInCallback;
    Completed<bool> done;
    // finish records the value and, compared with mainThread, whether it ran on another thread.
    auto finish = done.handler(mainThread);
    provider->loadFileRepresentation("public.movie", [&, finish](Result<URL> url) {
        // A failed assert returns from the completion before finish, so done is never completed
        // and the test does not go on to read an empty path.
        ASSERT_TRUE(url.ok()) << url.error().localizedDescription;
        seen = url.value().path();
        contentsInCallback = readBytes(*seen);
        finish(true);
    });
    ASSERT_TRUE(done.await(harness));
    EXPECT_TRUE(done.onBackgroundThread);
    ASSERT_TRUE(seen);
    EXPECT_EQ(contentsInCallback, "frames");
    EXPECT_EQ(seen->filename(), "clip.mov");
    // Same filename in another folder, so the completion gets a temporary copy.
    EXPECT_NE(seen->parent_path(), home) << "a copy, not the file itself";
    // The completion told the main thread before it returned; the copy goes just after.
    EXPECT_TRUE(harness.runUntil([&] { return !fs::exists(*seen); }, 2)) << "removed once the completion returned";
    EXPECT_EQ(readBytes(home / "clip.mov"), "frames") << "the original stays";
}

TEST_F(ItemProviderTest, LoadsThatCannotBeMadeFailWithAnError)
{
    URL missing = URL::fileURLWithPath((home / "gone.mov").string());
    fs::create_directory(home / "folder.mov");
    URL folder = URL::fileURLWithPath((home / "folder.mov").string());
    // A missing file, a directory with a movie extension, and a string object with no movie form
    // all fail the load.
    const std::pair<std::shared_ptr<ItemProvider>, std::string> cases[] = {
        {ItemProvider::withContentsOfURL(missing), "public.movie"},
        {ItemProvider::withContentsOfURL(folder), "public.movie"},
        {ItemProvider::withObject(std::string("text")), "public.movie"},
    };
    for (const auto& [provider, type] : cases) {
        Completed<Result<URL>> loaded;
        provider->loadFileRepresentation(type, loaded.handler(mainThread));
        ASSERT_TRUE(loaded.await(harness));
        EXPECT_FALSE(loaded.value->ok());
    }
    Completed<Result<URL>> notRegistered;
    ItemProvider::withObject(std::string("text"))->loadFileRepresentation("public.movie", notRegistered.handler(mainThread));
    ASSERT_TRUE(notRegistered.await(harness));
    // Asking a provider for a type it never registered fails with this domain and code.
    EXPECT_EQ(notRegistered.value->error().domain, "NSItemProviderErrorDomain");
    EXPECT_EQ(notRegistered.value->error().code, -1000);

    Completed<Result<Image>> corrupt;
    // The .png extension registers an image form, but decoding these bytes fails, so the load
    // reports an error.
    ItemProvider::withContentsOfURL(file("broken.png", "not a picture"))->loadObject<Image>(corrupt.handler(mainThread));
    ASSERT_TRUE(corrupt.await(harness));
    EXPECT_FALSE(corrupt.value->ok());
}

TEST_F(ItemProviderTest, ObjectsDataAndItemsLoadInTheirOwnForms)
{
    Image red = filledImage({4, 2}, Color::red());
    auto pngFile = file("red.png", stringFromData(red.pngData().value()));

    Completed<Result<Image>> fromFile;
    ItemProvider::withContentsOfURL(pngFile)->loadObject<Image>(fromFile.handler(mainThread));
    ASSERT_TRUE(fromFile.await(harness));
    ASSERT_TRUE(fromFile.value->ok());
    EXPECT_EQ(fromFile.value->value().pixelWidth(), 4);

    Completed<Result<Data>> imageData;
    ItemProvider::withObject(red)->loadDataRepresentation("public.image", imageData.handler(mainThread));
    ASSERT_TRUE(imageData.await(harness));
    // An Image object's data under public.image decodes back to an equal image.
    EXPECT_EQ(Image::fromData(imageData.value->value()).value(), red);

    Completed<Result<std::string>> text;
    ItemProvider::withObject(std::string("Hello"))->loadObject<std::string>(text.handler(mainThread));
    ASSERT_TRUE(text.await(harness));
    EXPECT_EQ(text.value->value(), "Hello");

    Completed<Result<ProvidedItem>> item;
    ItemProvider::withContentsOfURL(pngFile)->loadItem("public.file-url", item.handler(mainThread));
    ASSERT_TRUE(item.await(harness));
    ASSERT_TRUE(item.value->ok());
    // loadItem under public.file-url yields the URL itself, not the file's contents.
    EXPECT_EQ(std::get<URL>(item.value->value()), pngFile);
}

TEST_F(ItemProviderTest, ALoadOutlivesItsProvider)
{
    Completed<Result<Data>> loaded;
    {
        // The provider is destroyed at the end of this block, before the load can finish.
        auto provider = std::make_shared<ItemProvider>();
        // Registered under quickTimeMovie but loaded as public.movie, so the request is matched
        // through conformance.
        provider->registerDataRepresentation(ContentType::quickTimeMovie(), [] { return Result<Data>(dataFromString("late")); });
        provider->loadDataRepresentation("public.movie", loaded.handler(mainThread));
    }
    ASSERT_TRUE(loaded.await(harness));
    EXPECT_EQ(stringFromData(loaded.value->value()), "late");
}

} // namespace
