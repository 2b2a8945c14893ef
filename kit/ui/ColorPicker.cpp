/*
 * Forwards every call to one function-local RequestSeam, so all ColorPicker calls share a single
 * presenter and a single waiting request for the whole program.
 */
#include "kit/ui/ColorPicker.h"

#include "kit/foundation/RequestSeam.h"

namespace kit {

namespace {

RequestSeam<ColorPickerRequest, std::optional<Color>>& seam()
{
    // Built on first use; the language makes that initialisation happen once.
    static RequestSeam<ColorPickerRequest, std::optional<Color>> picker;
    return picker;
}

} // namespace

void ColorPicker::setPresenter(Presenter presenter) { seam().setPresenter(std::move(presenter)); }

void ColorPicker::present(ColorPickerRequest request, Completion completion)
{
    seam().present(std::move(request), std::move(completion));
}

const ColorPickerRequest* ColorPicker::pendingRequest() { return seam().pendingRequest(); }

bool ColorPicker::answer(std::optional<Color> chosen) { return seam().answer(chosen); }

void ColorPicker::reset() { seam().reset(); }

} // namespace kit
