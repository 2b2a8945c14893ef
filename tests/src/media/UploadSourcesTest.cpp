/*
 * Drives an upload panel through its sources (the files picker, the photo library, drops, the
 * clipboard and the camera box) and checks what each one delivers. A picture arrives at once, a
 * movie arrives as a temporary copy named by a 36-character UUID and an extension, and a bad
 * source gives nothing plus a console line. The fixture puts source files in a folder under the
 * harness home. Its helpers compare the single delivered copy byte for byte with its source and
 * check which temporary copies are left. Small helpers build a PNG by hand and read the process's
 * memory counters from /proc, so sizes and memory use can be pushed to extremes.
 */
#include "kit/foundation/GlobalQueue.h"
#include "kit/photos/PhotoPickerViewController.h"
#include "kit/testing/ClipboardOwnerStandIn.h"
#include "kit/services/DocumentPickerViewController.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"
#include "tests/kit/services/ServicesTestSupport.h"
#include "tests/src/media/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kit;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;
using tarvel::UploadContainerView;
using tarvel::testing::PanelOnScreen;
using tarvel::testing::temporaryCopies;
using Kind = UploadContainerView::Kind;
using Mode = UploadContainerView::ClipboardMode;
namespace fs = std::filesystem;

namespace {

// Copy names start with a UUID in its usual text form: 32 hex digits in groups of 8-4-4-4-12 with
// four hyphens, which makes 36 characters.
constexpr size_t uuidLength = 36;

// The name's UUID part, and what follows it.
std::string extensionOf(const std::string& copyName) { return copyName.substr(uuidLength); }

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, as PNG chunks carry it. It starts from
// all ones, inverts at the end, and walks each byte's eight bits instead of using a lookup table.
uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Four bytes, most significant first, as PNG stores lengths, sizes and CRCs. For 20000 this gives
// 00 00 4E 20.
std::string bigEndian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    // A chunk is its data length, its four-letter type, the data, then a CRC over type and data
    // but not the length. A correct CRC lets a decoder accept the chunk and reach the size it
    // states.
    return bigEndian(uint32_t(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A PNG that says it is 20000 × 20000 pixels: 1.6 GB once decoded.
Data hugePNG()
{
    // Width then height, each 20000, followed by the header's five one-byte fields.
    std::string header = bigEndian(20000) + bigEndian(20000) + std::string{8, 6, 0, 0, 0};
    // The IDAT bytes are given with an explicit length of 8 because they contain zero bytes, and a
    // plain C string would end at the first one. The image data itself is tiny; only the header's
    // stated size makes the picture huge.
    std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) +
                      pngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + pngChunk("IEND", "");
    return dataFromString(png);
}

// The peak resident memory since the last reset, in bytes (Linux keeps it as VmHWM; writing 5 to
// clear_refs starts it again from what is resident now).
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Reads VmHWM, which /proc reports in kB. substr(6) drops the "VmHWM:" label, stoll skips the
// spaces and stops at " kB", and the product turns kB into bytes, so "VmHWM:  2048 kB" gives
// 2097152. Returns -1 if the line is absent.
long long peakMemory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

// Same parse for VmRSS, the memory resident right now, used as the baseline the peak is compared
// with.
long long residentMemory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

// Each test gets a phone-sized harness and a folder "picked" under its home. harness is declared
// first because folder is initialised from it, and members are set up in declaration order.
class UploadSourcesTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    fs::path folder = fs::path(harness.home()) / "picked";
    std::string movie = MediaFixtures::path(Fixture::landscape);

    // Created before each test so that place and write have somewhere to put files.
    void SetUp() override { fs::create_directories(folder); }

    // The picker opens its dialog once it has come in.
    void openPicker(Button& box)
    {
        harness.tap(box);
        harness.advance(1);
    }
    // Copies a source into the folder under the given name, overwriting, so a name can be reused
    // across loop cases. Returns the full path handed to pickers, drops and the clipboard.
    std::string place(const std::string& name, const std::string& source)
    {
        fs::path path = folder / name;
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    // Like place, but the given bytes become the file's whole content.
    std::string write(const std::string& name, const std::string& bytes)
    {
        fs::path path = folder / name;
        kit::testing::writeBytes(path, bytes);
        return path.string();
    }
    // Writes an 8 × 6 picture of pure green. The checks rely on width 8 and on pixel (0, 0) being
    // green with full alpha.
    std::string picturePath()
    {
        std::string path = (folder / "green.png").string();
        EXPECT_TRUE(kit::testing::filledImage({8, 6}, Color::rgba(0, 1, 0)).writePNG(path));
        return path;
    }
    // The delivered copy holds exactly the source's bytes.
    void expectCopyOf(const PanelOnScreen& shown, const std::string& source)
    {
        ASSERT_EQ(shown.results.size(), 1u);
        ASSERT_TRUE(shown.results.front().video());
        EXPECT_EQ(kit::testing::readBytes(shown.results.front().video()->path()), kit::testing::readBytes(source));
        // No other temporary copy may remain, so a stopped or failed copy that left a file behind
        // also fails here.
        EXPECT_EQ(temporaryCopies(), std::vector<std::string>{shown.results.front().video()->lastPathComponent()});
        EXPECT_TRUE(shown.onMainThread);
    }
    // Checks that no result arrives and no temporary copy is left; what labels each failure.
    void expectNothing(PanelOnScreen& shown, const std::string& what)
    {
        EXPECT_FALSE(shown.awaitResult()) << what;
        EXPECT_TRUE(temporaryCopies().empty()) << what;
    }
    // Nothing, and once the pick's work has ended the owner is told why, in the console's words.
    void expectRefused(PanelOnScreen& shown, const std::string& what)
    {
        expectNothing(shown, what);
        // Waits until the refusal is reported, then lets pending loads settle. That way a second,
        // late refusal or result would still be counted by the checks below.
        ASSERT_TRUE(harness.runUntil([&] { return !shown.refusals.empty(); })) << what;
        tarvel::testing::settleLoads(harness);
        ASSERT_EQ(shown.refusals.size(), 1u) << what;
        EXPECT_TRUE(harness.consoleContains(shown.refusals.front())) << what << ": " << shown.refusals.front();
        EXPECT_TRUE(shown.results.empty()) << what;
    }
};

TEST_F(UploadSourcesTest, PickersAreConfiguredByKind)
{
    struct Case {
        Kind kind;
        std::vector<std::string> types;
        std::vector<std::string> photoFilter;
    };
    // For each kind: the file types the files picker offers, and the photo library filter, which
    // holds only the image and movie categories.
    const std::vector<Case> cases{
        {Kind::photo, {"public.image"}, {"public.image"}},
        {Kind::video, {"public.movie", "public.mpeg-4", "com.apple.quicktime-movie"}, {"public.movie"}},
        {Kind::both, {"public.image", "public.movie", "public.mpeg-4", "com.apple.quicktime-movie"},
         {"public.image", "public.movie"}},
    };
    auto identifiers = [](const std::vector<ContentType>& types) {
        std::vector<std::string> found;
        for (const auto& type : types)
            found.push_back(type.identifier());
        return found;
    };
    for (const auto& c : cases) {
        PanelOnScreen shown(harness, c.kind, Mode::off);
        openPicker(*shown.panel->fromFilesButton);
        // The picker is read back from the presenting screen; a failed cast means a different
        // controller, or none, came up.
        auto* files = dynamic_cast<DocumentPickerViewController*>(shown.screen->presentedViewController().get());
        ASSERT_TRUE(files);
        EXPECT_EQ(identifiers(files->contentTypes()), c.types);
        EXPECT_FALSE(files->allowsMultipleSelection());
        // Each picker is cancelled and given a tick to close, so the next button's picker can be
        // presented.
        harness.cancelDocumentPicker();
        harness.advance(1);

        openPicker(*shown.panel->fromPhotosButton);
        auto* photos = dynamic_cast<PhotoPickerViewController*>(shown.screen->presentedViewController().get());
        ASSERT_TRUE(photos);
        const auto& configuration = photos->configuration();
        EXPECT_EQ(configuration.selectionLimit, 1);
        EXPECT_EQ(configuration.preferredAssetRepresentationMode,
                  PhotoPickerConfiguration::AssetRepresentationMode::current);
        EXPECT_EQ(identifiers(configuration.filter->contentTypes), c.photoFilter);
        harness.cancelPhotoPicker();
        harness.advance(1);
        EXPECT_EQ(shown.screen->presentedViewController(), nullptr) << "a cancelled picker closes";
        EXPECT_TRUE(shown.results.empty());
    }
}

TEST_F(UploadSourcesTest, PhotoLibraryClosesFirstThenDeliversAMovCopyOrThePicture)
{
    PanelOnScreen shown(harness, Kind::both, Mode::off);
    openPicker(*shown.panel->fromPhotosButton);
    auto picker = shown.screen->presentedViewController();
    ASSERT_TRUE(picker);
    // The photo library hands over an MP4 named IMG_0001.MP4, yet the copy ends in ".mov". Files
    // from the files picker, by contrast, keep their extension.
    ASSERT_TRUE(harness.answerPhotoPicker(place("IMG_0001.MP4", movie)));
    // Right after the answer the picker is already going away and no result has come yet. The
    // movie copy arrives only later, through awaitResult.
    EXPECT_FALSE(picker->isBeingShown()) << "closing before anything arrives";
    EXPECT_TRUE(shown.results.empty());
    ASSERT_TRUE(shown.awaitResult());
    EXPECT_EQ(extensionOf(*shown.deliveredVideoName()), ".mov");
    expectCopyOf(shown, movie);

    // A tick lets the dismissal finish and the result list is cleared before the second pick. That
    // pick is a picture, delivered as an image of width 8.
    harness.advance(1);
    shown.results.clear();
    openPicker(*shown.panel->fromPhotosButton);
    ASSERT_TRUE(harness.answerPhotoPicker(picturePath()));
    ASSERT_TRUE(shown.awaitResult());
    ASSERT_TRUE(shown.results.front().image());
    EXPECT_EQ(shown.results.front().image()->pixelWidth(), 8);
}

TEST_F(UploadSourcesTest, FilesDeliverAPictureAtOnceAndCopyAMovieInTheBackgroundKeepingItsExtension)
{
    struct Case {
        std::string name;
        std::string extension;
    };
    // The picked name's extension is kept as written, case included. A name with no extension
    // gives a copy ending in a bare ".", so for "round" extensionOf returns ".".
    for (const Case& c : {Case{"Round.MOV", ".MOV"}, Case{"round.mp4", ".mp4"}, Case{"round", "."}}) {
        // Copies from the previous case are removed so that expectCopyOf sees only this one.
        tarvel::testing::removeTemporaryCopies();
        PanelOnScreen shown(harness, Kind::both, Mode::off);
        openPicker(*shown.panel->fromFilesButton);
        ASSERT_TRUE(harness.answerDocumentPicker(place(c.name, movie)));
        ASSERT_TRUE(shown.awaitResult()) << "the copy is made off the main thread and handed back to it";
        EXPECT_EQ(extensionOf(*shown.deliveredVideoName()), c.extension) << c.name;
        expectCopyOf(shown, movie);
    }

    PanelOnScreen shown(harness, Kind::both, Mode::off);
    openPicker(*shown.panel->fromFilesButton);
    ASSERT_TRUE(harness.answerDocumentPicker(picturePath()));
    // A picture from the files picker is in the results right after the answer, with no wait,
    // unlike a movie.
    ASSERT_EQ(shown.results.size(), 1u);
    ASSERT_TRUE(shown.results.front().image());
    EXPECT_TRUE(shown.results.front().image()->pixel(0, 0) == (Rgba{0, 1, 0, 1}));
}

// A big movie whose copy takes a while, then at once a small one: only the small one comes, the big copy
// is stopped and its file goes, and the box shows a copy under way until it ends.
TEST_F(UploadSourcesTest, ASecondPickStopsTheCopyBeforeItAndOnlyTheLatestIsDelivered)
{
    tarvel::testing::removeTemporaryCopies();
    const std::string big = place("big.mov", movie);
    {
        // 512 appended blocks of 1 MiB make the file about 512 MiB larger than the movie, so its
        // copy is still running when the second pick comes.
        std::ofstream padding(big, std::ios::binary | std::ios::app);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 512; ++i)
            padding << block;
    }
    PanelOnScreen shown(harness, Kind::both, Mode::off);
    openPicker(*shown.panel->fromFilesButton);
    ASSERT_TRUE(harness.answerDocumentPicker(big));
    // While the big copy runs, the files box is the one marked as copying, and it is shown dimmed.
    EXPECT_EQ(shown.panel->copyingBox(), shown.panel->fromFilesButton);
    EXPECT_LT(shown.panel->fromFilesButton->alpha(), 1.0);
    harness.advance(1);
    openPicker(*shown.panel->fromFilesButton);
    ASSERT_TRUE(harness.answerDocumentPicker(place("small.mov", movie)));
    ASSERT_TRUE(shown.awaitResult());
    harness.advance(1);
    // expectCopyOf allows only the delivered copy to remain, so it also proves the big file's
    // partial copy is gone.
    expectCopyOf(shown, movie);
    EXPECT_EQ(shown.panel->copyingBox(), nullptr);
    // Once the copy ends the mark clears and the box is fully opaque again.
    EXPECT_EQ(shown.panel->fromFilesButton->alpha(), 1.0);
    // The big source is deleted so the 512 MiB file does not stay on disk.
    fs::remove(big);
}

TEST_F(UploadSourcesTest, DropsAreCopiedUnderALowerCaseExtensionOrMov)
{
    struct Case {
        std::string name;
        std::string extension;
    };
    // Unlike picked files, drops lower-case the extension. In these cases a name with no
    // extension, or with an extension that is not just ASCII letters and digits (a space, a
    // newline, percent escapes or a non-ASCII letter), gives ".mov".
    const std::vector<Case> cases{
        {"Round.MOV", ".mov"},    {"round", ".mov"},      {"round.M4V", ".m4v"},
        {"round.bin", ".bin"},    {"round.mo v", ".mov"}, {"round.mov\n", ".mov"},
        {"round.%2F..%2Fx", ".mov"}, {"round.movè", ".mov"},
    };
    for (const auto& c : cases) {
        tarvel::testing::removeTemporaryCopies();
        PanelOnScreen shown(harness, Kind::both, Mode::off);
        EXPECT_TRUE(harness.dropOnto(*shown.panel, Harness::fileItems({place(c.name, movie)}))) << c.name;
        ASSERT_TRUE(shown.awaitResult()) << c.name;
        EXPECT_EQ(extensionOf(*shown.deliveredVideoName()), c.extension) << c.name;
        expectCopyOf(shown, movie);
    }
}

TEST_F(UploadSourcesTest, ADropOfSeveralItemsDeliversOneAndAPictureWins)
{
    PanelOnScreen shown(harness, Kind::both, Mode::off);
    // Two movie files and a picture in one drop. For Kind::both the picture is delivered and no
    // movie is copied at all.
    auto items = Harness::fileItems({place("a.mov", movie), place("b.mov", movie)});
    items.push_back(Harness::imageItem(kit::testing::filledImage({5, 5}, Color::red())));
    ASSERT_TRUE(harness.dropOnto(*shown.panel, items));
    ASSERT_TRUE(shown.awaitResult());
    ASSERT_EQ(shown.results.size(), 1u);
    EXPECT_TRUE(shown.results.front().image());
    EXPECT_TRUE(temporaryCopies().empty());

    // A second panel that asks for videos only gets the same items, with a fresh picture item
    // last. The picture is skipped and one movie is delivered.
    PanelOnScreen videos(harness, Kind::video, Mode::off);
    items.back() = Harness::imageItem(kit::testing::filledImage({5, 5}, Color::red()));
    ASSERT_TRUE(harness.dropOnto(*videos.panel, items));
    ASSERT_TRUE(videos.awaitResult());
    ASSERT_EQ(videos.results.size(), 1u) << "pictures do not count for videos; the first movie is taken";
    EXPECT_TRUE(videos.results.front().video());
}

TEST_F(UploadSourcesTest, WhatTheKindRefusesIsNotTakenAtAll)
{
    struct Case {
        Kind kind;
        std::shared_ptr<ItemProvider> item;
        const char* what;
    };
    // Each item is one the panel's kind cannot take, so it is turned away during the drag itself.
    const std::vector<Case> cases{
        {Kind::photo, Harness::fileItems({place("round.mov", movie)}).front(), "a movie where pictures are asked for"},
        {Kind::photo, Harness::fileItems({write("notes.bin", "x")}).front(), "any file where pictures are asked for"},
        {Kind::both, Harness::textItem("a round"), "text"},
    };
    for (const auto& c : cases) {
        PanelOnScreen shown(harness, c.kind, Mode::off);
        // A cancel operation over the panel means the drop is not performed, so drop returns false
        // and no copy starts.
        EXPECT_EQ(harness.dragOver(*shown.panel, {c.item}), DropOperation::cancel) << c.what;
        EXPECT_FALSE(harness.drop()) << c.what;
        expectNothing(shown, c.what);
    }
}

TEST_F(UploadSourcesTest, BadFilesDeliverNothingLeaveNoCopyAndSayWhy)
{
    fs::create_directories(folder / "Round Folder");
    // Given with an explicit length of 20 because the bytes include zeros that would otherwise end
    // the string.
    std::string headerOnly = write("header.mov", std::string("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20));
    struct Case {
        std::string path;
        const char* what;
    };
    const std::vector<Case> cases{
        {(folder / "Round Folder").string(), "a folder"},
        {write("notes.txt", "eighteen holes"), "a text file"},
        {write("scores.bin", std::string(4096, '\x42')), "a file of no known type"},
        {headerOnly, "a movie file that is only a header"},
        {place("empty.mov", MediaFixtures::path(Fixture::noFrames)), "a movie without a single frame"},
        {place("sound.mov", MediaFixtures::path(Fixture::soundOnly)), "a movie without pictures"},
        {write("broken.png", "\x89PNG but not really"), "a picture that does not decode"},
    };
    // Each bad file is both dropped and picked from the files picker. Both routes must refuse it,
    // with exactly one console line and no copy.
    for (const auto& c : cases) {
        PanelOnScreen dropped(harness, Kind::both, Mode::off);
        harness.dropOnto(*dropped.panel, Harness::fileItems({c.path}));
        expectRefused(dropped, std::string("dropped: ") + c.what);

        // A folder is only dropped, never picked.
        if (fs::is_directory(c.path))
            continue;
        PanelOnScreen picked(harness, Kind::both, Mode::off);
        openPicker(*picked.panel->fromFilesButton);
        ASSERT_TRUE(harness.answerDocumentPicker(c.path));
        expectRefused(picked, std::string("picked: ") + c.what);
        // A tick after each pick lets the picker close before the next case presents one.
        harness.advance(1);
    }
}

TEST_F(UploadSourcesTest, ClipboardTriesThePictureFirstThenAMovie)
{
    auto& pasteboard = harness.pasteboard();
    std::string movieCopy = place("copied.MOV", movie);
    Data movieData = dataFromString(kit::testing::readBytes(movie));
    struct Case {
        Kind kind;
        std::vector<PasteboardItem> items;
        const char* delivers; // "image", "video" or "nothing"
        const char* what;
    };
    // Each case gives pasteboard items, what the panel should deliver, and a label. The first case
    // lists the file URL before the picture and still gets the picture, so the picture is tried
    // first whatever the order. Movie data is judged by its content, not its type name, and the
    // oversized PNG yields nothing.
    const std::vector<Case> cases{
        {Kind::both,
         {PasteboardItem::url(URL::fileURLWithPath(movieCopy)), PasteboardItem::image(kit::testing::filledImage({3, 3}, Color::red()))},
         "image",
         "a picture and a movie"},
        {Kind::video, {PasteboardItem::image(kit::testing::filledImage({3, 3}, Color::red()))}, "nothing", "a picture where videos are asked for"},
        {Kind::video, {PasteboardItem::url(URL::fileURLWithPath(movieCopy))}, "video", "a copied movie file"},
        {Kind::both, {PasteboardItem{{{"com.apple.quicktime-movie", ProvidedItem(movieData)}}}}, "video", "movie data"},
        {Kind::both, {PasteboardItem{{{"com.apple.quicktime-movie", ProvidedItem(dataFromString("moov"))}}}}, "nothing", "data that is no movie"},
        {Kind::both, {PasteboardItem{{{"public.png", ProvidedItem(hugePNG())}}}}, "nothing", "a 20000 × 20000 picture"},
        {Kind::both, {PasteboardItem::string("3 4 4 6")}, "nothing", "text"},
    };
    for (const auto& c : cases) {
        tarvel::testing::removeTemporaryCopies();
        pasteboard.setItems(c.items);
        PanelOnScreen shown(harness, c.kind, Mode::always);
        harness.tap(*shown.panel->fromClipboardButton);
        bool delivered = shown.awaitResult();
        // A delivered result counts as "image" if it carries one and as "video" otherwise. A
        // delivered movie must be a .mov copy of the fixture's bytes; any other outcome must leave
        // no temporary copy.
        std::string got = !delivered ? "nothing" : shown.results.front().image() ? "image" : "video";
        EXPECT_EQ(got, c.delivers) << c.what;
        EXPECT_LE(shown.results.size(), 1u) << c.what;
        if (got == "video") {
            EXPECT_EQ(extensionOf(*shown.deliveredVideoName()), ".mov") << c.what;
            expectCopyOf(shown, movie);
        } else {
            EXPECT_TRUE(temporaryCopies().empty()) << c.what;
        }
    }
}

// Opening a pipe waits for a writer and reading a device never ends: either would hold the window or the
// background queue for good. They are refused as picked, with a line, and the panel goes on working.
TEST_F(UploadSourcesTest, PipesFoldersAndDevicesAreRefusedAtOnceAndThePanelStaysUsable)
{
    kit::testing::Watchdog watchdog(60);
    const std::string pipe = (folder / "round.mov").string();
    // Every refused path has a movie extension (a pipe, a folder and a link to /dev/zero), so only
    // the file's type can turn it away.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder / "Round.mp4");
    fs::create_symlink("/dev/zero", folder / "zero.mov");
    const std::vector<std::string> refused{pipe, (folder / "Round.mp4").string(), (folder / "zero.mov").string()};
    const std::string good = place("good.mov", movie);
    auto& pasteboard = harness.pasteboard();
    for (const auto& path : refused) {
        tarvel::testing::removeTemporaryCopies();
        PanelOnScreen picked(harness, Kind::both, Mode::off);
        openPicker(*picked.panel->fromFilesButton);
        ASSERT_TRUE(harness.answerDocumentPicker(path));
        // The refusal happens before any background work is queued; this is what keeps a pipe or
        // device from holding the queue.
        EXPECT_TRUE(kit::GlobalQueue::isIdle()) << path << ": nothing was started";
        EXPECT_TRUE(picked.results.empty()) << path;
        EXPECT_TRUE(harness.consoleContains("The file “" + path + "” was not copied because it is not a regular file."))
            << path;

        // After each refusal the same panel still accepts a normal movie, and the same path pasted
        // as a file URL delivers nothing.
        harness.advance(1);
        openPicker(*picked.panel->fromFilesButton);
        ASSERT_TRUE(harness.answerDocumentPicker(good)) << "the panel still answers after " << path;
        ASSERT_TRUE(picked.awaitResult()) << path;
        expectCopyOf(picked, movie);

        tarvel::testing::removeTemporaryCopies();
        pasteboard.setItems({PasteboardItem::url(URL::fileURLWithPath(path))});
        PanelOnScreen pasted(harness, Kind::both, Mode::always);
        harness.tap(*pasted.panel->fromClipboardButton);
        expectNothing(pasted, "pasted: " + path);
    }
}

// A movie file copied in a file manager is on the clipboard as its file URL, possibly with movie data
// beside it. The file is copied file to file: neither the file's bytes nor the clipboard's movie data
// pass through memory, and the clipboard's data is never fetched.
TEST_F(UploadSourcesTest, APastedMovieFileIsCopiedFileToFileNeverThroughMemory)
{
    constexpr long long gigabyte = 1LL << 30;
    const std::string big = place("round.mov", movie);
    fs::resize_file(big, gigabyte); // a hole after the movie: a gigabyte that costs no disk
    // The clipboard owner offers its own movie data beside the file URL. The end of the test
    // checks that no format was fetched from it.
    kit::testing::ClipboardOwnerStandIn owner({{"video/quicktime", dataFromString("the clipboard's own movie data")}},
                                              {URL::fileURLWithPath(big)});
    PanelOnScreen shown(harness, Kind::both, Mode::always);
    // The peak is reset right before the tap and the resident size is taken as the baseline, so
    // grown is the most memory the paste added on top.
    resetPeakMemory();
    const long long before = residentMemory();
    harness.tap(*shown.panel->fromClipboardButton);
    ASSERT_TRUE(shown.awaitResult());
    const long long grown = peakMemory() - before;

    ASSERT_TRUE(shown.results.front().video());
    const fs::path copy = shown.results.front().video()->path();
    EXPECT_EQ(fs::file_size(copy), fs::file_size(big));
    // 64 MiB is far below the gigabyte file, so a copy that went through memory would exceed it.
    EXPECT_LT(grown, 64LL << 20) << "peak memory grew by " << grown / (1 << 20) << " MB";
    EXPECT_TRUE(owner.fetchedFormats().empty());
}

TEST_F(UploadSourcesTest, CameraBoxDoesNothingWithoutACamera)
{
    // The camera box is included; with no camera, the tap presents nothing and delivers nothing.
    PanelOnScreen shown(harness, Kind::both, Mode::off, std::nullopt, UploadContainerView::CameraBox::included);
    harness.tap(*shown.panel->fromCameraButton);
    harness.advance(1);
    EXPECT_EQ(shown.screen->presentedViewController(), nullptr);
    EXPECT_TRUE(shown.results.empty());
}

TEST_F(UploadSourcesTest, ACopyIntoAFullDiskDeliversNothingAndLeavesNoFile)
{
    std::string big = place("round.mov", movie);
    // The source must be larger than 8 KiB so that its copy passes the 4 KiB limit set below.
    ASSERT_GT(fs::file_size(big), 8 * 1024u);
    harness.pasteboard().setItems(
        {PasteboardItem{{{"com.apple.quicktime-movie", ProvidedItem(dataFromString(kit::testing::readBytes(movie)))}}}});
    // Panels are held by unique_ptr so each stays at a fixed address and stays alive until the
    // checks at the end, while newPanel hands back a reference.
    std::vector<std::unique_ptr<PanelOnScreen>> panels;
    auto newPanel = [&](Mode mode) -> PanelOnScreen& {
        panels.push_back(std::make_unique<PanelOnScreen>(harness, Kind::both, mode));
        return *panels.back();
    };

    // A file size limit fails the writes part way, the way a full disk does.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG and the copy sees an error instead.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // 4 KiB, so every copy started below fails part way.
    limited.rlim_cur = 4 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // All three routes (files picker, drop and clipboard) start while the limit is in force, and
    // settleLoads waits for their work to end.
    openPicker(*newPanel(Mode::off).panel->fromFilesButton);
    bool answered = harness.answerDocumentPicker(big);
    harness.dropOnto(*newPanel(Mode::off).panel, Harness::fileItems({big}));
    harness.tap(*newPanel(Mode::always).panel->fromClipboardButton);
    bool settled = tarvel::testing::settleLoads(harness);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // Results are kept in bools and asserted only after the limit and handler are restored.
    // Otherwise a failing assertion would return early and leave both in place for later tests.
    ASSERT_TRUE(answered);
    ASSERT_TRUE(settled);
    for (const auto& shown : panels)
        EXPECT_TRUE(shown->results.empty());
    EXPECT_TRUE(temporaryCopies().empty());
}

} // namespace
