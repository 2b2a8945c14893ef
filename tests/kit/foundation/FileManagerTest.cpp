#include "TemporaryFolder.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/UUID.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class FileManagerTest : public ::testing::Test {
protected:
    URL url(const std::string& name) const { return URL::fileURLWithPath((folder.path() / name).string()); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (auto& entry : fs::directory_iterator(folder.path()))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    testing::TemporaryFolder folder;
    FileManager& files = FileManager::defaultManager();
};

TEST_F(FileManagerTest, TemporaryDirectoryIsAPrivateFolderInTheCacheHome)
{
    testing::ScopedEnvironment cache("XDG_CACHE_HOME", folder.path().string());
    auto directory = files.temporaryDirectory();
    EXPECT_EQ(directory.path(), (folder.path() / "tarvel" / "tmp").string());
    struct stat status;
    ASSERT_EQ(::stat(directory.path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    auto movie = directory.appendingPathComponent(UUID().uuidString() + ".mov");
    ASSERT_TRUE(files.write(dataFromString("movie"), movie).ok());
    EXPECT_TRUE(files.fileExists(movie.path()));
}

TEST_F(FileManagerTest, WriteReplacesWholeFilesAndReadsBack)
{
    ASSERT_TRUE(files.write(dataFromString("first"), url("a.bin")).ok());
    ASSERT_TRUE(files.write(dataFromString("second, longer"), url("a.bin")).ok());
    auto read = files.contentsOfFile(url("a.bin"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(stringFromData(read.value()), "second, longer");
    EXPECT_EQ(names(), std::vector<std::string>{"a.bin"}) << "no temporary file is left behind";

    auto intoMissingFolder = files.write(dataFromString("x"), url("missing/a.bin"));
    ASSERT_FALSE(intoMissingFolder.ok());
    EXPECT_EQ(intoMissingFolder.error().domain, "NSCocoaErrorDomain");
    EXPECT_EQ(intoMissingFolder.error().code, 4);

    auto missing = files.contentsOfFile(url("nothing.bin"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, 260);
    EXPECT_EQ(missing.error().localizedDescription, "The file “nothing.bin” couldn’t be opened because there is no such file.");
}

TEST_F(FileManagerTest, CopyNeverOverwritesAndFailsWithoutSideEffects)
{
    writeFile(folder.path() / "source.MOV", "movie bytes");
    writeFile(folder.path() / "taken.mov", "keep me");

    ASSERT_TRUE(files.copyItem(url("source.MOV"), url("copy.MOV")).ok());
    EXPECT_EQ(readFile(folder.path() / "copy.MOV"), "movie bytes");

    auto onto = files.copyItem(url("source.MOV"), url("taken.mov"));
    ASSERT_FALSE(onto.ok());
    EXPECT_EQ(onto.error().code, 516);
    EXPECT_EQ(readFile(folder.path() / "taken.mov"), "keep me");

    auto fromMissing = files.copyItem(url("gone.mov"), url("new.mov"));
    ASSERT_FALSE(fromMissing.ok());
    EXPECT_EQ(fromMissing.error().code, 260);
    EXPECT_FALSE(files.copyItem(url("source.MOV"), url("no/such/folder.mov")).ok());
    fs::create_directory(folder.path() / "folder");
    EXPECT_FALSE(files.copyItem(url("folder"), url("folder copy")).ok());

    EXPECT_EQ(names(), (std::vector<std::string>{"copy.MOV", "folder", "source.MOV", "taken.mov"}));
}

TEST_F(FileManagerTest, CopyCutShortLeavesNoPartialFile)
{
    writeFile(folder.path() / "big.mov", std::string(64 * 1024, 'x'));
    // A file-size limit makes writes fail part way, as a full disk would.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    auto copy = files.copyItem(url("big.mov"), url("copy.mov"));
    auto write = files.write(Data(64 * 1024, 1), url("written.bin"));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(copy.ok());
    EXPECT_FALSE(write.ok());
    EXPECT_EQ(names(), std::vector<std::string>{"big.mov"});
}

TEST_F(FileManagerTest, DirectoriesAreCreatedListedAndRemoved)
{
    ASSERT_TRUE(files.createDirectory(url("a/b/c")).ok());
    EXPECT_TRUE(files.createDirectory(url("a/b/c")).ok()) << "an existing folder is fine";
    writeFile(folder.path() / "a" / "z.txt", "z");
    writeFile(folder.path() / "a" / "b" / "c" / "deep.txt", "deep");
    EXPECT_FALSE(files.createDirectory(url("a/z.txt")).ok());

    auto contents = files.contentsOfDirectory(url("a"));
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents.value().size(), 2u);
    EXPECT_EQ(contents.value()[0].absoluteString(), url("a/b/").absoluteString());
    EXPECT_EQ(contents.value()[1].lastPathComponent(), "z.txt");
    EXPECT_FALSE(files.contentsOfDirectory(url("none")).ok());

    ASSERT_TRUE(files.removeItem(url("a")).ok());
    EXPECT_FALSE(files.fileExists((folder.path() / "a").string()));
    auto again = files.removeItem(url("a"));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, 4);
}

} // namespace
} // namespace kit
