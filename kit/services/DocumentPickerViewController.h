#pragma once

#include "kit/foundation/URL.h"
#include "kit/services/ContentType.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class DocumentPickerViewController;

class DocumentPickerDelegate {
public:
    virtual ~DocumentPickerDelegate() = default;
    virtual void documentPickerDidPickDocumentsAt(DocumentPickerViewController& picker, const std::vector<URL>& urls)
    {
        (void)picker, (void)urls;
    }
    virtual void documentPickerWasCancelled(DocumentPickerViewController& picker) { (void)picker; }
};

// Picks files to open in place (no copy is made). On the desktop it is the system's open-file dialog
// (`FileDialog`), starting in the home folder and offering the files of its content types. Present it;
// it opens the dialog as it appears, dismisses itself when the dialog closes and then tells its delegate,
// which it holds weakly.
class DocumentPickerViewController : public ViewController {
public:
    explicit DocumentPickerViewController(std::vector<ContentType> contentTypes);

    const std::vector<ContentType>& contentTypes() const { return contentTypes_; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    // Where the dialog starts; the home folder when none is set.
    const std::optional<URL>& directoryURL() const { return directoryURL_; }
    void setDirectoryURL(std::optional<URL> url) { directoryURL_ = std::move(url); }
    std::shared_ptr<DocumentPickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DocumentPickerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void dialogClosed(std::vector<URL> chosen);

    std::vector<ContentType> contentTypes_;
    bool allowsMultipleSelection_ = false;
    std::optional<URL> directoryURL_;
    std::weak_ptr<DocumentPickerDelegate> delegate_;
    bool dialogOpen_ = false;
};

// Sandboxed platforms need a file's access started before it is read; desktop files need none, so these
// report that nothing was started.
bool startAccessingSecurityScopedResource(const URL& url);
void stopAccessingSecurityScopedResource(const URL& url);

} // namespace kit
