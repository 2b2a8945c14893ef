/*
 * Routes file dialog requests through one request seam for the whole process. A presenter
 * installed at startup, or a test answering pending requests, fulfils them. Also builds the
 * Qt-style name filter that presenters show.
 */
#include "kit/services/FileDialog.h"

#include "kit/foundation/RequestSeam.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

RequestSeam<FileDialogRequest, std::vector<URL>>& seam()
{
    // A function-local static is created on first use, so every call shares one seam.
    static RequestSeam<FileDialogRequest, std::vector<URL>> dialog;
    return dialog;
}

std::string uppercased(std::string text)
{
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string filterTitle(const std::vector<ContentType>& contentTypes)
{
    // A category is named when any requested type conforms to it.
    auto any = [&](const ContentType& general) {
        return std::any_of(contentTypes.begin(), contentTypes.end(),
                           [&](const ContentType& type) { return type.conformsTo(general); });
    };
    const bool images = any(ContentType::image());
    const bool movies = any(ContentType::movie());
    if (images && movies)
        return "Images and Movies";
    if (images)
        return "Images";
    if (movies)
        return "Movies";
    // Without image or movie types, for example for plain text only, the title is Files.
    return "Files";
}

} // namespace

void FileDialog::setPresenter(Presenter presenter) { seam().setPresenter(std::move(presenter)); }

void FileDialog::present(FileDialogRequest request, Completion completion)
{
    seam().present(std::move(request), std::move(completion));
}

const FileDialogRequest* FileDialog::pendingRequest() { return seam().pendingRequest(); }

bool FileDialog::answer(std::vector<URL> chosen) { return seam().answer(std::move(chosen)); }

void FileDialog::reset() { seam().reset(); }

std::string FileDialog::nameFilter(const std::vector<ContentType>& contentTypes)
{
    std::vector<std::string> patterns;
    for (const auto& type : contentTypes) {
        for (const auto& extension : type.conformingFilenameExtensions()) {
            // Each extension is offered in lower and upper case, so files named in capitals match
            // too; jpg gives *.jpg and *.JPG.
            for (const auto& pattern : {"*." + extension, "*." + uppercased(extension)}) {
                // Duplicates are skipped and first-seen order is kept, so types that share an
                // extension list it once.
                if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                    patterns.push_back(pattern);
            }
        }
    }
    // With no extensions, including when no types are given, the filter offers every file.
    if (patterns.empty())
        return "Files (*)";
    // For example, image types with png and gif give "Images (*.png *.PNG *.gif *.GIF)".
    std::string filter = filterTitle(contentTypes) + " (";
    for (size_t i = 0; i < patterns.size(); ++i)
        filter += (i ? " " : "") + patterns[i];
    return filter + ")";
}

} // namespace kit
