/*
 * Tests the persistent UserDefaults store on a real file inside a TemporaryFolder; relaunch()
 * calls resetStandard on the same file to read it as a new process would. The tests cover several
 * areas: typed reads and conversions, and writing both by a background writer and by flush() or
 * synchronize(). They cover recovery when the file or a single value cannot be read, replacing the
 * file without losing the old one, and failed writes. They also cover symbolic links, dates at the
 * edges of the calendar, two stores merging edits on one file, and where the file lives by
 * default.
 */
#include "TemporaryFolder.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/KeyedArchiver.h"
#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/PropertyListSerialization.h"
#include "kit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class UserDefaultsTest : public ::testing::Test {
protected:
    // Each test starts from a store read from file(), which does not exist yet in the fresh
    // folder.
    void SetUp() override { UserDefaults::resetStandard(file()); }
    // Pointing the standard store at a path under "unused" before the folder is deleted keeps
    // later writes away from the test's file.
    void TearDown() override { UserDefaults::resetStandard(home.path() / "unused" / "defaults.plist"); }

    fs::path file() const { return home.path() / "tarvel" / "defaults.plist"; }
    // What a new process would find.
    void relaunch() { UserDefaults::resetStandard(file()); }
    // Sorted, so tests can compare the folder's contents directly and find the aside copy by
    // position.
    std::vector<std::string> namesInFolder() const
    {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(file().parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TemporaryFolder home;
    // Taken once and used after every relaunch(), so resetStandard must leave this reference
    // usable.
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, EveryChangeSurvivesARelaunch)
{
    const std::vector<std::string> scores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    defaults.set(2, "userInterfaceStyle");
    defaults.set(scores, "scoreArray");
    defaults.set(std::map<std::string, std::string>{{"Augusta National Golf Club", "golfCourse0"}}, "savedCourses");
    defaults.set(true, "exportDone");
    defaults.set("Ünïcødé ⛳", "newCellName");
    defaults.set(1, "gone");
    defaults.removeObject("gone");
    relaunch();
    EXPECT_EQ(defaults.integerForKey("userInterfaceStyle"), 2);
    EXPECT_EQ(defaults.stringArrayForKey("scoreArray"), scores);
    EXPECT_EQ(*defaults.dictionaryForKey("savedCourses")->at("Augusta National Golf Club").asString(), "golfCourse0");
    EXPECT_TRUE(defaults.boolForKey("exportDone"));
    EXPECT_EQ(defaults.stringForKey("newCellName"), "Ünïcødé ⛳");
    EXPECT_FALSE(defaults.object("gone").has_value());
    EXPECT_TRUE(defaults.synchronize());
    // Nothing but defaults.plist may be left, so no temporary file survives a write.
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"defaults.plist"});
}

// What quitting runs; the file is read as the next launch would, not through the store.
TEST_F(UserDefaultsTest, TheFileAfterFlushingHoldsTheLastValueOfEveryKey)
{
    PropertyList::Dictionary expected;
    // expected mirrors every set, so in the end it holds the last value of each key.
    auto change = [&](const std::string& key, PropertyList value) {
        defaults.set(value, key);
        expected.insert_or_assign(key, std::move(value));
    };
    std::vector<std::string> scores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    for (int i = 0; i < 1000; ++i) {
        // The index runs 0 to 8, so the tenth score never changes; for example i = 9 sets
        // scores[0] to "9".
        scores[size_t(i % 9)] = std::to_string(i % 10);
        change("scoreArray", scores);
        change("videosSaved", i);
        // With 40 course keys and removal when i % 7 == 0, a key can be removed and set again: i =
        // 7 removes course7-yards, and i = 47 sets it back to "47".
        change("course" + std::to_string(i % 40) + "-yards", std::to_string(i));
        if (i % 7 == 0) {
            defaults.removeObject("course" + std::to_string(i % 40) + "-yards");
            expected.erase("course" + std::to_string(i % 40) + "-yards");
        }
    }
    // Another thread's changes count alike.
    std::thread([&] { change("imagesSaved", 12); }).join();

    EXPECT_TRUE(defaults.flush());
    // Read through the serializer rather than the store, so only what reached the disk counts.
    auto stored = PropertyListSerialization::propertyList(readFile(file()));
    ASSERT_TRUE(stored.ok());
    ASSERT_TRUE(stored.value().asDictionary());
    EXPECT_EQ(*stored.value().asDictionary(), expected);
}

TEST_F(UserDefaultsTest, AChangeReachesTheDiskWithoutBeingAskedFor)
{
    // Neither flush nor synchronize is called; the loop below polls the file for up to 10 seconds.
    defaults.set(std::vector<std::string>{"475", "566"}, "yardsArray");
    auto holdsTheChange = [&] {
        auto stored = PropertyListSerialization::propertyList(readFile(file()));
        // A missing or half-written file fails to parse and counts as not written yet.
        return stored.ok() && stored.value().asDictionary() && stored.value().asDictionary()->contains("yardsArray");
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holdsTheChange() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(holdsTheChange()) << "the writer did not write the change";
}

TEST_F(UserDefaultsTest, AbsentValuesReadAsZeroFalseOrNothing)
{
    EXPECT_EQ(defaults.integerForKey("imagesSaved"), 0);
    EXPECT_FALSE(defaults.boolForKey("exportDone"));
    EXPECT_EQ(defaults.doubleForKey("x"), 0.0);
    EXPECT_FALSE(defaults.object("x").has_value());
    EXPECT_FALSE(defaults.stringForKey("newCellName").has_value());
    EXPECT_FALSE(defaults.stringArrayForKey("scoreArray").has_value());
    EXPECT_FALSE(defaults.dataForKey("dragAndDropData").has_value());
    // Reads of absent keys must not cause the store to write its file.
    EXPECT_FALSE(fs::exists(file())) << "reading creates nothing";
}

TEST_F(UserDefaultsTest, WrongTypedValuesAreKeptAndNeverReadAsSomethingElse)
{
    defaults.set("seven", "userInterfaceStyle");
    defaults.set(PropertyList::Array{"3", 4, "5"}, "scoreArray");
    defaults.set(std::vector<std::string>{"a"}, "exportDone");
    defaults.set(Data{1, 2, 3}, "newCellName");
    defaults.set(std::map<std::string, std::string>{}, "imageDict");

    EXPECT_EQ(*defaults.object("userInterfaceStyle")->asString(), "seven");
    // "seven" is not a number, so the integer read gives 0 while the string stays stored.
    EXPECT_EQ(defaults.integerForKey("userInterfaceStyle"), 0);
    // One element is a number, so the array is not read as strings, though arrayForKey still gives
    // all three.
    EXPECT_FALSE(defaults.stringArrayForKey("scoreArray").has_value());
    EXPECT_EQ(defaults.arrayForKey("scoreArray")->size(), 3u);
    EXPECT_FALSE(defaults.boolForKey("exportDone"));
    EXPECT_FALSE(defaults.stringForKey("newCellName").has_value());
    EXPECT_FALSE(defaults.arrayForKey("imageDict").has_value());
    EXPECT_FALSE(defaults.dataForKey("scoreArray").has_value());
}

TEST_F(UserDefaultsTest, NumbersAndNumericStringsReadAcrossNumberTypes)
{
    struct Case {
        PropertyList stored;
        std::int64_t integer;
        double real;
        bool boolean;
        const char* string;
    };
    // The rows show the conversions. For integer reads, reals truncate toward zero (2.9 gives 2,
    // -2.9 gives -2), numeric strings read as numbers, and 1e300 clamps to the largest int64.
    // "YES" and "true" read as true but give 0 as numbers. Text with trailing letters, and empty
    // text, give 0 and false.
    const Case cases[] = {
        {7, 7, 7.0, true, "7"},
        {2.9, 2, 2.9, true, "2.9"},
        {-2.9, -2, -2.9, true, "-2.9"},
        {true, 1, 1.0, true, "1"},
        {false, 0, 0.0, false, "0"},
        {"12", 12, 12.0, true, "12"},
        {"-3", -3, -3.0, true, "-3"},
        {"2.5", 2, 2.5, true, "2.5"},
        {"YES", 0, 0.0, true, "YES"},
        {"true", 0, 0.0, true, "true"},
        {"12abc", 0, 0.0, false, "12abc"},
        {"", 0, 0.0, false, ""},
        {1e300, std::numeric_limits<std::int64_t>::max(), 1e300, true, "1e+300"},
    };
    for (auto& c : cases) {
        defaults.set(c.stored, "key");
        EXPECT_EQ(defaults.integerForKey("key"), c.integer) << c.string;
        EXPECT_EQ(defaults.doubleForKey("key"), c.real) << c.string;
        EXPECT_EQ(defaults.boolForKey("key"), c.boolean) << c.string;
        // stringForKey also gives the text form of stored numbers and booleans.
        EXPECT_EQ(defaults.stringForKey("key"), c.string);
    }
}

TEST_F(UserDefaultsTest, KeyedArchivesRoundTripThroughTheStore)
{
    const std::vector<std::string> names{"Augusta National Golf Club", "Pebble Beach"};
    defaults.set(KeyedArchiver::archivedData(names), "dragAndDropData");
    relaunch();
    auto data = defaults.dataForKey("dragAndDropData");
    ASSERT_TRUE(data.has_value());
    auto decoded = KeyedUnarchiver::unarchiveTopLevelObject(*data);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().stringArray(), names);
}

TEST_F(UserDefaultsTest, UnreadableFileIsMovedAsideWithOneLineAndTheStoreStartsEmpty)
{
    const std::string good = PropertyListSerialization::xmlData(PropertyList::Dictionary{{"videosSaved", 3}});
    // Four ways to be unreadable: cut-off XML, bytes that are no property list, an empty file, and
    // a valid property list whose root is an array instead of a dictionary.
    const std::vector<std::string> broken = {
        good.substr(0, good.size() / 2),
        "garbage \x01\x02\x03",
        "",
        PropertyListSerialization::xmlData(std::vector<std::string>{"not", "a", "dictionary"}),
    };
    for (auto& contents : broken) {
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        writeFile(file(), contents);
        console::Capture console;
        relaunch();
        // Exactly one console line, naming the file, for each bad launch.
        ASSERT_EQ(console.lines().size(), 1u);
        EXPECT_NE(console.lines()[0].find("defaults.plist"), std::string::npos);
        EXPECT_FALSE(defaults.object("videosSaved").has_value());

        auto names = namesInFolder();
        // The bad file is moved aside rather than copied, so until the next write it is the only
        // file in the folder.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].starts_with("defaults.plist.unreadable-")) << names[0];
        EXPECT_EQ(readFile(file().parent_path() / names[0]), contents) << "the unreadable file is kept as it was";

        // The recovered store works: a value set now survives the next launch.
        defaults.set(1, "videosSaved");
        relaunch();
        EXPECT_EQ(defaults.integerForKey("videosSaved"), 1);
    }
}

TEST_F(UserDefaultsTest, WhatIsNotARegularFileOfAReasonableSizeIsKeptAsideWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    // None of these may be read as the store: a folder, a named pipe, a link to a device that
    // never ends, and a file one byte over 64 MiB (67,108,865 bytes).
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "it is a folder, not a file"},
        {"a pipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "it is not a regular file"},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "it is not a regular file"},
        {"a huge file", [](const fs::path& at) {
             writeFile(at, "<?xml");
             fs::resize_file(at, 64 * 1024 * 1024 + 1);
         }, "it is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        c.make(file());
        console::Capture console;
        // Run on another thread with a 10-second limit, because opening a pipe for reading blocks
        // until a writer opens it.
        auto launched = std::async(std::launch::async, [this] { relaunch(); });
        if (launched.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the launch hangs on " << c.name;
            ::close(::open(file().c_str(), O_WRONLY)); // lets a reader blocked on the pipe go on
            launched.wait();
        }
        ASSERT_EQ(console.lines().size(), 1u);
        // The console line gives the reason in parentheses.
        EXPECT_NE(console.lines()[0].find("(" + c.reason + ")"), std::string::npos) << console.lines()[0];
        auto names = namesInFolder();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].starts_with("defaults.plist.unreadable-")) << names[0];

        defaults.set(1, "videosSaved");
        relaunch();
        EXPECT_EQ(defaults.integerForKey("videosSaved"), 1);
    }
}

TEST_F(UserDefaultsTest, CrashBeforeReplacingLeavesTheOldFileWhole)
{
    defaults.set(std::vector<std::string>{"475", "566"}, "yardsArray");
    ASSERT_TRUE(defaults.flush());
    const std::string before = readFile(file());
    // The next write stops just before the new file would replace the old one.
    defaults.setSimulatedCrashForTesting(SimulatedCrash::beforeReplacing);
    defaults.set(std::vector<std::string>{"999"}, "yardsArray");
    defaults.set(5, "videosSaved");
    defaults.flush();
    EXPECT_EQ(readFile(file()), before);
    // The new file is left beside the old one, which still holds what was last flushed.
    EXPECT_GT(namesInFolder().size(), 1u) << "the new file was written beside the old one";

    relaunch();
    // After relaunch the old values are read, and the file from the broken write is removed.
    EXPECT_EQ(defaults.stringArrayForKey("yardsArray"), (std::vector<std::string>{"475", "566"}));
    EXPECT_FALSE(defaults.object("videosSaved").has_value());
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"defaults.plist"}) << "leftovers are cleared";
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheValueReportsOnceAndIsRetried)
{
    defaults.set("small", "a");
    ASSERT_TRUE(defaults.flush());
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of ending the
    // process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // 1024 bytes is below the 4096-byte value, so writing the store must fail.
    limited.rlim_cur = 1024;
    console::Capture console;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    defaults.set(std::string(4096, 'x'), "big");
    defaults.set("more", "b");
    const bool flushedWhileFull = defaults.flush();
    const bool synchronizedWhileFull = defaults.synchronize();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(flushedWhileFull);
    EXPECT_FALSE(synchronizedWhileFull) << "the failure is known";
    // Two failing calls report only once.
    EXPECT_EQ(console.lines().size(), 1u);
    // The value stays in memory even though it could not be written.
    EXPECT_EQ(defaults.stringForKey("b"), "more");
    EXPECT_NE(readFile(file()).find("small"), std::string::npos) << "the old file is intact";

    // With the limit lifted, the same pending changes are written and survive a relaunch.
    EXPECT_TRUE(defaults.flush());
    relaunch();
    EXPECT_EQ(defaults.stringForKey("big")->size(), 4096u);
    EXPECT_EQ(defaults.stringForKey("b"), "more");
}

// Each date the store holds is written back at every change, so one written as the reader refuses it
// would cost the whole store at the next launch.
// A dotfiles set-up keeps the real file elsewhere and links to it.
TEST_F(UserDefaultsTest, ADefaultsFileThatIsASymbolicLinkStaysOneAndItsTargetIsReplaced)
{
    const fs::path dotfiles = home.path() / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(file().parent_path());
    defaults.set("old", "a");
    ASSERT_TRUE(defaults.flush());
    fs::rename(file(), dotfiles / "defaults.plist");
    // A relative target, resolved from the folder that holds the link.
    fs::create_symlink("../dotfiles/defaults.plist", file());
    relaunch();

    defaults.set("new", "a");
    ASSERT_TRUE(defaults.flush());
    // symlink_status looks at the link itself, where status would follow it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(fs::read_symlink(file()), "../dotfiles/defaults.plist");
    EXPECT_NE(readFile(dotfiles / "defaults.plist").find("new"), std::string::npos);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"defaults.plist"});
    std::vector<std::string> targetFolder;
    for (auto& entry : fs::directory_iterator(dotfiles))
        targetFolder.push_back(entry.path().filename().string());
    // The temporary file is made and renamed in neither folder as a leftover.
    EXPECT_EQ(targetFolder, std::vector<std::string>{"defaults.plist"}) << "no temporary file is left beside the target";
    relaunch();
    EXPECT_EQ(defaults.stringForKey("a"), "new");
}

TEST_F(UserDefaultsTest, DatesAtTheEdgesOfTheCalendarSurviveARelaunch)
{
    const std::vector<std::string> scores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    defaults.set(scores, "scoreArray");
    // Seven fractional digits, at the last second of year 9999.
    defaults.set(*Date::fromISO8601("9999-12-31T23:59:59.9999999Z"), "lastRound");
    defaults.set(Date{1e15}, "farFuture");
    defaults.set(Date{-1e15}, "farPast");
    ASSERT_TRUE(defaults.flush());
    console::Capture console;
    relaunch();
    // An empty console means every date written was accepted when read back.
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    EXPECT_EQ(defaults.stringArrayForKey("scoreArray"), scores);
    // 1e15 seconds lies past year 9999 and comes back as that year's last microsecond, with six
    // fractional digits; -1e15 comes back as the first instant of year 1.
    EXPECT_EQ(defaults.object("farFuture")->asDate()->iso8601String(), "9999-12-31T23:59:59.999999Z");
    EXPECT_EQ(defaults.object("farPast")->asDate()->iso8601String(), "0001-01-01T00:00:00Z");
    EXPECT_TRUE(defaults.object("lastRound").has_value());
}

TEST_F(UserDefaultsTest, AValueThatCannotBeReadCostsItsKeyAloneAndTheFileIsCopiedAsideFirst)
{
    const std::string scores = "<key>scoreArray</key><array><string>3</string><string>4</string></array>";
    // Each fragment is a bad value: second 60, year 10000, an integer with a letter, and a real
    // that is a word, inside an array.
    for (const std::string bad : {"<date>9999-12-31T23:59:60Z</date>", "<date>10000-01-01T00:00:00Z</date>",
                                  "<integer>4x</integer>", "<array><real>one</real></array>"}) {
        SCOPED_TRACE(bad);
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        const std::string contents = "<plist version=\"1.0\"><dict>" + scores + "<key>when</key>" + bad
                                     + "<key>videosSaved</key><integer>2</integer></dict></plist>";
        writeFile(file(), contents);
        console::Capture console;
        relaunch();
        ASSERT_EQ(console.lines().size(), 1u);
        // The console line names the key whose value was dropped.
        EXPECT_NE(console.lines()[0].find("\"when\""), std::string::npos) << console.lines()[0];
        EXPECT_EQ(defaults.stringArrayForKey("scoreArray"), (std::vector<std::string>{"3", "4"}));
        EXPECT_EQ(defaults.integerForKey("videosSaved"), 2);
        EXPECT_FALSE(defaults.object("when").has_value());
        auto names = namesInFolder();
        ASSERT_EQ(names.size(), 2u);
        // Sorting puts the aside copy after defaults.plist, which stays in place with its readable
        // keys.
        EXPECT_TRUE(names[1].starts_with("defaults.plist.unreadable-")) << names[1];
        EXPECT_EQ(readFile(file().parent_path() / names[1]), contents) << "the copy keeps the value";

        defaults.set(3, "videosSaved");
        ASSERT_TRUE(defaults.flush());
        relaunch();
        // Capture still holds the first launch's line; no second line means the rewritten file
        // reads without errors.
        EXPECT_EQ(console.lines().size(), 1u) << "the written store reads whole";
        EXPECT_EQ(defaults.integerForKey("videosSaved"), 3);
        EXPECT_EQ(defaults.stringArrayForKey("scoreArray"), (std::vector<std::string>{"3", "4"}));
        // The rewrite does not make another aside copy.
        EXPECT_EQ(namesInFolder().size(), 2u) << "one copy is enough";
    }
}

// Two processes on one store (their single-instance claims apart) each wrote their whole store, and the
// last one's replaced the other's edits.
TEST_F(UserDefaultsTest, TwoStoresOnOneFileKeepEachOthersEdits)
{
    defaults.set(std::vector<std::string>{"4", "4", "3"}, "parArray");
    defaults.set(1, "gone");
    ASSERT_TRUE(defaults.flush());
    // A second store on the same file, as another process would have.
    auto other = UserDefaults::makeSeparate(file());

    other->set(std::vector<std::string>{"475", "566"}, "yardsArray");
    other->removeObject("gone");
    ASSERT_TRUE(other->flush());
    // Changed only now, so that whichever writes them (the writer thread or the flush) merges with the file.
    defaults.set(std::vector<std::string>{"5", "4", "3"}, "parArray");
    defaults.set(7, "videosSaved");
    ASSERT_TRUE(defaults.flush());
    other->set(8, "imagesSaved");
    ASSERT_TRUE(other->flush());

    // defaults' flush merged in the yardsArray edit that the other store had already written.
    EXPECT_EQ(defaults.stringArrayForKey("yardsArray"), (std::vector<std::string>{"475", "566"}))
        << "a write brings in the other store's edits";
    relaunch();
    EXPECT_EQ(defaults.stringArrayForKey("parArray"), (std::vector<std::string>{"5", "4", "3"}));
    EXPECT_EQ(defaults.integerForKey("videosSaved"), 7);
    EXPECT_EQ(defaults.stringArrayForKey("yardsArray"), (std::vector<std::string>{"475", "566"}));
    EXPECT_EQ(defaults.integerForKey("imagesSaved"), 8);
    // The other store's removal reaches the file and is not undone by defaults' later write.
    EXPECT_FALSE(defaults.object("gone").has_value());
    // The written file is readable and writable by its owner only.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"defaults.plist"});
}

TEST_F(UserDefaultsTest, TwoStoresWritingAtOnceLoseNoEdit)
{
    auto other = UserDefaults::makeSeparate(file());
    constexpr int edits = 10;
    // Each store sets and flushes 10 keys with its own prefix, so the two threads' flushes
    // interleave on one file.
    auto edit = [](UserDefaults& store, const std::string& prefix) {
        for (int i = 0; i < edits; ++i) {
            store.set(i, prefix + std::to_string(i));
            store.flush();
        }
    };
    std::thread first([&] { edit(defaults, "course"); });
    std::thread second([&] { edit(*other, "project"); });
    first.join();
    second.join();
    relaunch();
    for (int i = 0; i < edits; ++i) {
        EXPECT_EQ(defaults.integerForKey("course" + std::to_string(i)), i);
        EXPECT_EQ(defaults.integerForKey("project" + std::to_string(i)), i);
    }
}

TEST_F(UserDefaultsTest, DefaultLocationFollowsTheConfigHome)
{
    {
        testing::ScopedEnvironment config("XDG_CONFIG_HOME", home.path().string());
        // An absolute XDG_CONFIG_HOME is used directly.
        EXPECT_EQ(UserDefaults::defaultFile(), home.path() / "tarvel" / "defaults.plist");
    }
    // A relative value is ignored, so the location falls back to .config under HOME.
    testing::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/path");
    testing::ScopedEnvironment userHome("HOME", "/home/golfer");
    EXPECT_EQ(UserDefaults::defaultFile(), fs::path("/home/golfer/.config/tarvel/defaults.plist"));
}

} // namespace
} // namespace kit
