#include "kit/foundation/UserDefaultsFile.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/PropertyListSerialization.h"
#include "kit/foundation/StoreFile.h"

#include <sys/stat.h>

namespace kit::detail {
namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace

PropertyList::Dictionary withChangesLaidOver(PropertyList::Dictionary base, const PropertyList::Dictionary& values,
                                             const ChangedKeys& changedKeys)
{
    for (auto& [key, change] : changedKeys) {
        if (auto value = values.find(key); value != values.end())
            base.insert_or_assign(key, value->second);
        else
            base.erase(key);
    }
    return base;
}

std::optional<PropertyList::Dictionary> UserDefaultsFile::load()
{
    StoreLock storeLock(folderOf(path_));
    removeLeftoverTemporaryFiles();
    return read("the defaults start empty");
}

Result<PropertyList::Dictionary> UserDefaultsFile::write(const PropertyList::Dictionary& values,
                                                         const ChangedKeys& changedKeys, SimulatedCrash crash)
{
    std::error_code error;
    fs::create_directories(folderOf(path_), error);
    StoreLock storeLock(folderOf(path_));
    auto stored = read("these defaults take its place");
    PropertyList::Dictionary merged = stored ? withChangesLaidOver(std::move(*stored), values, changedKeys) : values;
    Result<void> written = writeFileAtomically(path_, PropertyListSerialization::xmlData(merged), crash);
    if (!written)
        return written.error();
    return merged;
}

UserDefaultsFile::FileIdentity UserDefaultsFile::identityOf(const fs::path& file)
{
    struct stat facts {};
    if (::stat(file.c_str(), &facts) != 0)
        return {};
    return {facts.st_dev, facts.st_ino, facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec, facts.st_size};
}

// Values that cannot be read cost only their entries, and a copy of the file keeps them; a file that cannot
// be read at all is set aside, and `outcome` says what follows. Called with the store lock.
std::optional<PropertyList::Dictionary> UserDefaultsFile::read(const std::string& outcome)
{
    const StoreFileContents contents = readStoreFile(path_);
    if (!contents.exists)
        return std::nullopt;
    std::string failure = contents.failure;
    std::optional<PropertyList::Dictionary> values;
    if (failure.empty()) {
        auto parsed = PropertyListSerialization::propertyListLeavingOutUnreadableEntries(contents.bytes);
        if (!parsed)
            failure = parsed.error().localizedDescription;
        else if (auto* dictionary = parsed.value().value.asDictionary())
            values = *dictionary;
        else
            failure = "its top level is not a dictionary";
        if (values && !parsed.value().leftOutEntries.empty())
            copyAside(parsed.value().leftOutEntries);
    }
    if (!values)
        moveAside(failure, outcome);
    return values;
}

// Keeps a file that cannot be read where the user can find it, so that it is never silently lost.
void UserDefaultsFile::moveAside(const std::string& reason, const std::string& outcome)
{
    const fs::path aside = unusedAsidePath(path_);
    std::error_code error;
    fs::rename(path_, aside, error);
    if (error) {
        console::print("Could not read the defaults file " + path_.string() + " (" + reason
            + ") nor move it aside (" + error.message() + "); " + outcome + ".");
        return;
    }
    console::print("Could not read the defaults file " + path_.string() + " (" + reason + "); it was kept as "
        + aside.string() + " and " + outcome + ".");
}

// The values left out of a file that is otherwise read are kept in a copy of it, made once for each file
// before the store writes over it.
void UserDefaultsFile::copyAside(const std::vector<std::string>& leftOut)
{
    const FileIdentity identity = identityOf(path_);
    if (identity == keptAside_)
        return;
    const fs::path aside = unusedAsidePath(path_);
    std::error_code error;
    fs::copy_file(path_, aside, error);
    if (!error)
        fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, error);
    if (error) {
        console::print("Could not read some values of the defaults file " + path_.string() + " (" + joined(leftOut)
            + ") nor copy it aside (" + error.message() + "); the other values are kept.");
        return;
    }
    keptAside_ = identity;
    console::print("Could not read some values of the defaults file " + path_.string() + " (" + joined(leftOut)
        + "); the file was copied to " + aside.string() + " and the other values are kept.");
}

// Temporary files are left only by a crash in the middle of a write; the file they were meant to
// replace is still whole. Called with the store lock, so that another process's write is not one of them.
void UserDefaultsFile::removeLeftoverTemporaryFiles() const
{
    removeAbandonedTemporaryFiles(path_);
}

} // namespace kit::detail
