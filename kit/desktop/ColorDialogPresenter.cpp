/*
 * Answers kit's colour requests with a QColorDialog opened modal to its window. present cancels
 * any dialog still open, sets the new one up from the request and hands its one answer to the
 * completion. dialog_ is a QPointer, so it reads null once Qt has deleted the dialog, and cancel
 * then does nothing.
 */
#include "kit/desktop/ColorDialogPresenter.h"

#include <QColorDialog>

#include <utility>

namespace kit::desktop {

namespace {

QColor qcolorOf(const Color& color)
{
    // The dialog takes one fixed colour, so a colour that changes with the interface style is
    // given in its light form.
    Rgba value = color.resolved(InterfaceStyle::light);
    return QColor::fromRgbF(float(value.red), float(value.green), float(value.blue), float(value.alpha));
}

Color colorOf(const QColor& color)
{
    QColor rgb = color.toRgb();
    return Color::rgba(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

} // namespace

ColorDialogPresenter::~ColorDialogPresenter() { cancel(); }

QColorDialog* ColorDialogPresenter::openDialog() const { return dialog_.data(); }

void ColorDialogPresenter::present(QWidget* parent, const ColorPickerRequest& request, ColorPicker::Completion completion)
{
    // The previous request is answered with nothing before dialog_ is replaced.
    cancel();
    auto* dialog = new QColorDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel, request.supportsAlpha);
    if (!request.title.empty())
        dialog->setWindowTitle(QString::fromStdString(request.title));
    if (request.initialColor)
        dialog->setCurrentColor(qcolorOf(*request.initialColor));
    // A dialog answers once, even when it is finished again while it waits to be deleted.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) mutable {
        // Taking the completion out leaves it empty, so a second finished signal finds nothing and
        // returns.
        auto answer = std::exchange(completion, nullptr);
        if (!answer)
            return;
        if (result == QDialog::Accepted)
            answer(colorOf(dialog->selectedColor()));
        else
            answer(std::nullopt);
    });
    // Stored before open, so a cancel that comes while the dialog is showing reaches it.
    dialog_ = dialog;
    dialog->open();
}

void ColorDialogPresenter::cancel()
{
    if (dialog_)
        dialog_->reject(); // answers, then closes and deletes itself
}

} // namespace kit::desktop
