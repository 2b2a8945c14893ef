#include "kit/services/FileDialog.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

struct DialogState {
    FileDialog::Presenter presenter;
    std::optional<FileDialogRequest> pending;
    FileDialog::Completion completion;
};

DialogState& state()
{
    static DialogState dialog;
    return dialog;
}

std::string uppercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string filterTitle(const std::vector<ContentType>& contentTypes)
{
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
    return "Files";
}

} // namespace

void FileDialog::setPresenter(Presenter presenter) { state().presenter = std::move(presenter); }

void FileDialog::present(FileDialogRequest request, Completion completion)
{
    if (state().pending)
        answer({});
    if (state().presenter) {
        auto presenter = state().presenter;
        presenter(request, std::move(completion));
        return;
    }
    state().pending = std::move(request);
    state().completion = std::move(completion);
}

const FileDialogRequest* FileDialog::pendingRequest() { return state().pending ? &*state().pending : nullptr; }

bool FileDialog::answer(std::vector<URL> chosen)
{
    if (!state().pending)
        return false;
    auto completion = std::move(state().completion);
    state().pending.reset();
    state().completion = nullptr;
    if (completion)
        completion(std::move(chosen));
    return true;
}

void FileDialog::reset()
{
    state().presenter = nullptr;
    state().pending.reset();
    state().completion = nullptr;
}

std::string FileDialog::nameFilter(const std::vector<ContentType>& contentTypes)
{
    std::vector<std::string> patterns;
    for (const auto& type : contentTypes) {
        for (const auto& extension : type.conformingFilenameExtensions()) {
            for (const auto& pattern : {"*." + extension, "*." + uppercased(extension)}) {
                if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                    patterns.push_back(pattern);
            }
        }
    }
    if (patterns.empty())
        return "Files (*)";
    std::string filter = filterTitle(contentTypes) + " (";
    for (size_t i = 0; i < patterns.size(); ++i)
        filter += (i ? " " : "") + patterns[i];
    return filter + ")";
}

} // namespace kit
