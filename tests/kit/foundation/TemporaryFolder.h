/*
 * Test helpers for work on real files. TemporaryFolder makes a unique folder and deletes it with
 * its contents when it goes out of scope. readFile and writeFile move whole files as raw bytes.
 * ScopedEnvironment sets a variable and, when destroyed, puts the earlier value back or unsets it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kit::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvel-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is passed as a writable
        // buffer.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // Owner permissions are restored first so a folder a test made unreadable or unwritable
        // can still be emptied; errors are ignored because the destructor has no way to report
        // them.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    // Copies the whole file; in binary mode the bytes come back unchanged.
    contents << stream.rdbuf();
    return contents.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& contents)
{
    // The temporary stream truncates any existing file and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << contents;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied now, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name passed in must outlive the object.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace kit::testing
