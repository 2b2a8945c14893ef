#pragma once

#include "kit/foundation/URL.h"
#include "kit/services/ContentType.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// Which picker asked, so that a test can answer the one it expects.
enum class FileDialogPurpose { documentPicker, photoPicker };

struct FileDialogRequest {
    FileDialogPurpose purpose = FileDialogPurpose::documentPicker;
    std::string title;
    URL directory = URL::fileURLWithPath("/");
    // The files offered: those whose extension names a type conforming to one of these.
    std::vector<ContentType> contentTypes;
    bool allowsMultipleSelection = false;
};

// The system's open-file dialog, as the document and photo pickers show it. The desktop shell installs a
// presenter that shows the native dialog; without one a request waits until it is answered (tests answer
// it through the harness). The answer is the chosen files, or none when the dialog was cancelled; it
// comes on the main thread. Main thread only.
class FileDialog {
public:
    using Completion = std::function<void(std::vector<URL> chosen)>;
    using Presenter = std::function<void(const FileDialogRequest& request, Completion completion)>;

    static void setPresenter(Presenter presenter);
    // A request still waiting when another comes is cancelled.
    static void present(FileDialogRequest request, Completion completion);

    // The request waiting for an answer, when no presenter is installed.
    static const FileDialogRequest* pendingRequest();
    // Answers the waiting request with files (none: cancelled); false when none waits.
    static bool answer(std::vector<URL> chosen);
    // Forgets the presenter and any waiting request (between tests).
    static void reset();

    // "Images and Movies (*.png *.PNG *.mov ...)" for the request's types.
    static std::string nameFilter(const std::vector<ContentType>& contentTypes);
};

} // namespace kit
