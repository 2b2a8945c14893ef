/*
 * Runs the same pasteboard checks on MemoryPasteboard and DesktopPasteboard, then runs tests that
 * concern only the desktop clipboard and the conversion between pasteboard items and QMimeData. A
 * write replaces what was there and bumps changeCount, while reads leave it alone. Each item is
 * exposed through an ItemProvider whose types come from the item; a file URL's type comes from its
 * extension. On the desktop, listing types fetches no content from the clipboard's owner, content
 * is fetched once when read, and providers from before a change fetch nothing afterwards.
 */
#include "kit/services/DesktopPasteboard.h"
#include "kit/services/MimeDataConversion.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/ClipboardOwnerStandIn.h"
#include "tests/kit/services/ServicesTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::testing;

namespace {

// The same checks hold for the pasteboard in memory and for the desktop's clipboard.
class PasteboardTest : public ::testing::TestWithParam<bool> {
protected:
    Harness harness;
    // The explicit shared_ptr<Pasteboard> gives both branches of the conditional the same type.
    std::shared_ptr<Pasteboard> pasteboard = GetParam() ? std::shared_ptr<Pasteboard>(std::make_shared<DesktopPasteboard>())
                                                        : std::make_shared<MemoryPasteboard>();
};

TEST_P(PasteboardTest, StringsImagesAndURLsRoundTrip)
{
    pasteboard->setString("golf@example.com");
    EXPECT_EQ(pasteboard->string(), "golf@example.com");
    EXPECT_TRUE(pasteboard->hasStrings());
    EXPECT_FALSE(pasteboard->hasImages());
    EXPECT_FALSE(pasteboard->hasURLs());

    Image picture = filledImage({3, 2}, Color::systemBlue());
    pasteboard->setImage(picture);
    EXPECT_TRUE(pasteboard->hasImages());
    EXPECT_FALSE(pasteboard->hasStrings()) << "setting replaces what was there";
    ASSERT_TRUE(pasteboard->image());
    EXPECT_EQ(pasteboard->image()->pixelWidth(), 3);
    EXPECT_EQ(pasteboard->image()->pixel(1, 1), picture.pixel(1, 1));

    URL movie = URL::fileURLWithPath(harness.home() + "/Round One.mov");
    URL page = *URL::string("https://example.com/app");
    // Each URL becomes its own item, so two URLs count as two items.
    pasteboard->setURLs({movie, page});
    EXPECT_TRUE(pasteboard->hasURLs());
    EXPECT_EQ(pasteboard->urls(), (std::vector<URL>{movie, page}));
    EXPECT_EQ(pasteboard->numberOfItems(), 2);

    // Setting no items clears the pasteboard, leaving neither a URL nor a string.
    pasteboard->setItems({});
    EXPECT_FALSE(pasteboard->hasURLs());
    EXPECT_FALSE(pasteboard->string());
}

TEST_P(PasteboardTest, EveryChangeCountsOnce)
{
    const long start = pasteboard->changeCount();
    pasteboard->setString("a");
    EXPECT_EQ(pasteboard->changeCount(), start + 1);
    // Writing the same value again still counts as a change.
    pasteboard->setString("a");
    EXPECT_EQ(pasteboard->changeCount(), start + 2);
    (void)pasteboard->string();
    (void)pasteboard->hasImages();
    EXPECT_EQ(pasteboard->changeCount(), start + 2) << "reading changes nothing";
}

TEST_P(PasteboardTest, ACopiedFileIsOfferedAsItsTypeByItsProvider)
{
    // The files are never created: their type comes from the extension alone, in either case.
    for (const char* name : {"clip.MOV", "00001.MTS", "clip.m2ts", "clip.mpg", "clip.3GP", "clip.wmv", "clip.flv"}) {
        SCOPED_TRACE(name);
        pasteboard->setURL(URL::fileURLWithPath(harness.home() + "/" + name));
        auto providers = pasteboard->itemProviders();
        ASSERT_EQ(providers.size(), 1u);
        EXPECT_TRUE(providers[0]->hasItemConformingToTypeIdentifier("public.movie"));
        EXPECT_TRUE(providers[0]->hasItemConformingToTypeIdentifier("public.file-url"));
        EXPECT_FALSE(providers[0]->canLoadObject<Image>());
    }

    // An image item offers an image and no movie type.
    pasteboard->setImage(filledImage({2, 2}, Color::white()));
    auto providers = pasteboard->itemProviders();
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_TRUE(providers[0]->canLoadObject<Image>());
    EXPECT_FALSE(providers[0]->hasItemConformingToTypeIdentifier("public.movie"));
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDesktop, PasteboardTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Desktop" : "Memory"; });

TEST(DesktopPasteboardTest, OtherApplicationsChangesAreSeenAndCounted)
{
    Harness harness;
    DesktopPasteboard pasteboard;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const long start = pasteboard.changeCount();

    // A write made straight to QClipboard, as another application's would be, is counted without
    // going through the pasteboard.
    clipboard->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    EXPECT_EQ(pasteboard.string(), "from elsewhere");

    // QClipboard::setMimeData takes ownership of the data.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/golfer/Videos/round.mp4"))});
    clipboard->setMimeData(files);
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_EQ(pasteboard.url(), URL::fileURLWithPath("/home/golfer/Videos/round.mp4"));
    EXPECT_FALSE(pasteboard.hasStrings()) << "the text of a URI list is the URLs";
    // The .mp4 extension gives the file URL's provider the MPEG-4 type.
    EXPECT_TRUE(pasteboard.itemProviders().at(0)->hasItemConformingToTypeIdentifier("public.mpeg-4"));

    QImage picture(5, 4, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    clipboard->setImage(picture);
    EXPECT_TRUE(pasteboard.hasImages());
    ASSERT_TRUE(pasteboard.image());
    EXPECT_EQ(pasteboard.image()->pixelHeight(), 4);
}

// Each fetch from the desktop's clipboard is a round trip to the application that holds it (on X11 up to
// seconds): asking what is offered fetches nothing, and content is fetched when it is read, once.
TEST(DesktopPasteboardTest, ListingWhatIsOfferedFetchesNoContentAndReadingFetchesItOnce)
{
    Harness harness;
    Data png = filledImage({4, 3}, Color::red()).pngData().value();
    // Owns the clipboard, offering a PNG and video/quicktime bytes, and records which formats are
    // fetched from it.
    ClipboardOwnerStandIn owner({{"image/png", png}, {"video/quicktime", dataFromString("moov")}});
    auto& pasteboard = Pasteboard::general();
    EXPECT_TRUE(pasteboard.hasImages());
    EXPECT_FALSE(pasteboard.hasStrings());
    // Each offered format makes one item, image first and movie second.
    EXPECT_EQ(pasteboard.numberOfItems(), 2);
    auto providers = pasteboard.itemProviders();
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_TRUE(providers[0]->canLoadObject<Image>());
    EXPECT_TRUE(providers[1]->hasItemConformingToTypeIdentifier("public.movie"));
    EXPECT_EQ(owner.contentFetches(), 0) << "the types alone were read";

    // image() is read twice here, yet the owner sees a single fetch of image/png.
    ASSERT_TRUE(pasteboard.image());
    EXPECT_EQ(pasteboard.image()->pixelWidth(), 4);
    EXPECT_EQ(owner.fetchedFormats(), std::vector<std::string>{"image/png"}) << "fetched once, when read";

    Completed<Result<Data>> movie;
    providers[1]->loadDataRepresentation("public.movie", movie.handler(std::this_thread::get_id()));
    // The movie is fetched during the loadDataRepresentation call itself, before the await, so
    // this check needs no waiting.
    EXPECT_EQ(owner.fetchedFormats(), (std::vector<std::string>{"image/png", "video/quicktime"}))
        << "on the main thread, as the load is asked for";
    ASSERT_TRUE(movie.await(harness));
    ASSERT_TRUE(movie.value->ok());
    EXPECT_EQ(stringFromData(movie.value->value()), "moov");

}

TEST(DesktopPasteboardTest, AListingFromBeforeAChangeFetchesNothingOfWhatCameAfter)
{
    Harness harness;
    Data png = filledImage({4, 3}, Color::red()).pngData().value();
    // Held until the end of the test so contentFetches can still be read after the clipboard
    // changes.
    auto owner = std::make_unique<ClipboardOwnerStandIn>(std::vector<std::pair<std::string, Data>>{{"image/png", png}});
    auto before = Pasteboard::general().itemProviders();
    ASSERT_EQ(before.size(), 1u);
    QGuiApplication::clipboard()->setText(QStringLiteral("changed"));
    Completed<Result<Image>> stale;
    before[0]->loadObject<Image>(stale.handler(std::this_thread::get_id()));
    ASSERT_TRUE(stale.await(harness));
    // A provider listed before the change fails its load instead of fetching what is now on the
    // clipboard.
    EXPECT_FALSE(stale.value->ok());
    EXPECT_EQ(owner->contentFetches(), 0);
}

TEST(MimeDataConversionTest, FileURLsGoToTheURIListAndTextToText)
{
    Harness harness;
    std::vector<PasteboardItem> items = {PasteboardItem::url(URL::fileURLWithPath("/tmp/a b.mov")),
                                         PasteboardItem::string("hello")};
    // The file URL goes to the URI list and the string goes to the text.
    auto mimeData = detail::mimeDataFromItems(items);
    EXPECT_EQ(mimeData->urls().value(0).toLocalFile(), QStringLiteral("/tmp/a b.mov"));
    EXPECT_EQ(mimeData->text(), QStringLiteral("hello"));

    auto back = detail::itemsFromMimeData(*mimeData);
    ASSERT_EQ(back.size(), 1u) << "text that comes with URLs is their text";
    // The item's first representation holds the URL itself.
    EXPECT_EQ(std::get<URL>(*back[0].representations[0].second.held()), URL::fileURLWithPath("/tmp/a b.mov"));

    QMimeData movieData;
    movieData.setData(QStringLiteral("video/quicktime"), QByteArray("moov"));
    auto movies = detail::itemsFromMimeData(movieData);
    ASSERT_EQ(movies.size(), 1u);
    // Raw data under a MIME type becomes an item whose first representation names the matching
    // content type.
    EXPECT_EQ(movies[0].representations[0].first, "com.apple.quicktime-movie");
}

} // namespace
