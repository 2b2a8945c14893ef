#include "kit/foundation/FileError.h"

#include <cerrno>

namespace kit {
namespace {

enum Code : long {
    noSuchFile = 4,
    readUnknown = 256,
    readNoPermission = 257,
    readNoSuchFile = 260,
    writeUnknown = 512,
    writeNoPermission = 513,
    writeFileExists = 516,
    writeOutOfSpace = 640,
};

std::string quoted(const std::filesystem::path& path)
{
    return "“" + path.filename().string() + "”";
}

Error cocoa(long code, std::string description)
{
    return Error{"NSCocoaErrorDomain", code, std::move(description)};
}

bool isPermission(int errorNumber)
{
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
        return cocoa(readNoSuchFile, file + " because there is no such file.");
    if (isPermission(errorNumber))
        return cocoa(readNoPermission, file + " because you don’t have permission to view it.");
    return cocoa(readUnknown, file + ".");
}

Error writeError(int errorNumber, const std::filesystem::path& path)
{
    const std::string file = "The file " + quoted(path) + " couldn’t be saved";
    const std::string folder = quoted(path.parent_path());
    if (isOutOfSpace(errorNumber))
        return cocoa(writeOutOfSpace, file + " because there isn’t enough space.");
    if (isPermission(errorNumber))
        return cocoa(writeNoPermission, "You don’t have permission to save the file " + quoted(path) + " in the folder " + folder + ".");
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        return cocoa(noSuchFile, file + " because the folder " + folder + " doesn’t exist.");
    return cocoa(writeUnknown, file + ".");
}

Error itemError(const std::string& verb, int errorNumber, const std::filesystem::path& path)
{
    const std::string item = quoted(path) + " couldn’t be " + verb;
    if (errorNumber == EEXIST)
        return cocoa(writeFileExists, item + " because an item with the same name already exists.");
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        return cocoa(noSuchFile, item + " because it doesn’t exist.");
    if (isOutOfSpace(errorNumber))
        return cocoa(writeOutOfSpace, item + " because there isn’t enough space.");
    if (isPermission(errorNumber))
        return cocoa(writeNoPermission, item + " because you don’t have permission to access it.");
    return cocoa(writeUnknown, item + ".");
}

} // namespace

Error fileError(FileOperation operation, int errorNumber, const std::filesystem::path& path)
{
    switch (operation) {
    case FileOperation::read: return readError(errorNumber, path);
    case FileOperation::write: return writeError(errorNumber, path);
    case FileOperation::copy: return itemError("copied", errorNumber, path);
    case FileOperation::remove: return itemError("removed", errorNumber, path);
    case FileOperation::createDirectory: return itemError("created", errorNumber, path);
    }
    return cocoa(writeUnknown, quoted(path));
}

Error notRegularFileError(const std::filesystem::path& path)
{
    return cocoa(readUnknown, "The file " + quoted(path) + " couldn’t be opened because it is not a regular file.");
}

} // namespace kit
