#pragma once

#include "kit/ui/ColorPicker.h"

#include <QPointer>

class QColorDialog;
class QWidget;

namespace kit::desktop {

// Answers kit's colour requests with Qt's colour dialog, shown over the window without blocking it. One
// dialog at a time: a new request cancels the one still open.
class ColorDialogPresenter {
public:
    ~ColorDialogPresenter();

    void present(QWidget* parent, const ColorPickerRequest& request, ColorPicker::Completion completion);
    QColorDialog* openDialog() const;
    // Cancels the open dialog, if any.
    void cancel();

private:
    QPointer<QColorDialog> dialog_;
};

} // namespace kit::desktop
