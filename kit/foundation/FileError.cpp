/*
 * Turns an errno from a failed file operation into an Error of one fixed domain, with a platform
 * code and a sentence that names the file. fileError picks a wording for each operation. Reads,
 * writes and the item operations (copy, remove, create) each test the errno in their own order and
 * fall back to an unknown code. isFileError recognises errors built here by their domain and code.
 */
#include "kit/foundation/FileError.h"

#include <cerrno>

namespace kit {
namespace {

using enum FileErrorCode;

constexpr const char* domain = "NSCocoaErrorDomain";

std::string quoted(const std::filesystem::path& path)
{
    // Only the last component is shown, in curly quotes: "/a/b.txt" gives “b.txt”.
    return "“" + path.filename().string() + "”";
}

bool isPermission(int errorNumber)
{
    // A read-only file system counts as a permission failure too.
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

bool isOutOfSpace(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

Error readError(int errorNumber, const std::filesystem::path& path)
{
    const std::string file = "The file " + quoted(path) + " couldn’t be opened";
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        return fileError(readNoSuchFile, file + " because there is no such file.");
    if (isPermission(errorNumber))
        return fileError(readNoPermission, file + " because you don’t have permission to view it.");
    return fileError(readUnknown, file + ".");
}

Error writeError(int errorNumber, const std::filesystem::path& path)
{
    const std::string file = "The file " + quoted(path) + " couldn’t be saved";
    // For "/a/b.txt" the folder is shown as “a”.
    const std::string folder = quoted(path.parent_path());
    if (isOutOfSpace(errorNumber))
        return fileError(writeOutOfSpace, file + " because there isn’t enough space.");
    if (isPermission(errorNumber))
        return fileError(writeNoPermission, "You don’t have permission to save the file " + quoted(path) + " in the folder " + folder + ".");
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        return fileError(noSuchFile, file + " because the folder " + folder + " doesn’t exist.");
    return fileError(writeUnknown, file + ".");
}

// The verb finishes the sentence ("copied", "removed", "created"); an existing item is tested
// first, so EEXIST is never worded as anything else.
Error itemError(const std::string& verb, int errorNumber, const std::filesystem::path& path)
{
    const std::string item = quoted(path) + " couldn’t be " + verb;
    if (errorNumber == EEXIST)
        return fileError(writeFileExists, item + " because an item with the same name already exists.");
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        return fileError(noSuchFile, item + " because it doesn’t exist.");
    if (isOutOfSpace(errorNumber))
        return fileError(writeOutOfSpace, item + " because there isn’t enough space.");
    if (isPermission(errorNumber))
        return fileError(writeNoPermission, item + " because you don’t have permission to access it.");
    return fileError(writeUnknown, item + ".");
}

} // namespace

// Only the name of the path passed appears in the sentence; the caller chooses which path that is.
Error fileError(FileOperation operation, int errorNumber, const std::filesystem::path& path)
{
    switch (operation) {
    case FileOperation::read: return readError(errorNumber, path);
    case FileOperation::write: return writeError(errorNumber, path);
    case FileOperation::copy: return itemError("copied", errorNumber, path);
    case FileOperation::remove: return itemError("removed", errorNumber, path);
    case FileOperation::createDirectory: return itemError("created", errorNumber, path);
    }
    // Reached only for a value outside the enumerators; the sentence is then just the quoted name.
    return fileError(writeUnknown, quoted(path));
}

Error notRegularFileError(const std::filesystem::path& path)
{
    return fileError(readUnknown, "The file " + quoted(path) + " couldn’t be opened because it is not a regular file.");
}

bool isFileError(const Error& error, FileErrorCode code)
{
    // Both the domain string and the code must match; an equal code from another domain is not one
    // of these errors.
    return error.domain == domain && error.code == static_cast<long>(code);
}

Error fileError(FileErrorCode code, std::string description)
{
    return Error{domain, static_cast<long>(code), std::move(description)};
}

} // namespace kit
