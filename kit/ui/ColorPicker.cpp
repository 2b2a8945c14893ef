#include "kit/ui/ColorPicker.h"

namespace kit {

namespace {

struct PickerState {
    ColorPicker::Presenter presenter;
    std::optional<ColorPickerRequest> pending;
    ColorPicker::Completion completion;
};

PickerState& state()
{
    static PickerState picker;
    return picker;
}

} // namespace

void ColorPicker::setPresenter(Presenter presenter) { state().presenter = std::move(presenter); }

void ColorPicker::present(ColorPickerRequest request, Completion completion)
{
    if (state().pending)
        answer(std::nullopt);
    if (state().presenter) {
        auto presenter = state().presenter;
        presenter(request, std::move(completion));
        return;
    }
    state().pending = std::move(request);
    state().completion = std::move(completion);
}

const ColorPickerRequest* ColorPicker::pendingRequest() { return state().pending ? &*state().pending : nullptr; }

bool ColorPicker::answer(std::optional<Color> chosen)
{
    if (!state().pending)
        return false;
    auto completion = std::move(state().completion);
    state().pending.reset();
    state().completion = nullptr;
    if (completion)
        completion(chosen);
    return true;
}

void ColorPicker::reset()
{
    state().presenter = nullptr;
    state().pending.reset();
    state().completion = nullptr;
}

} // namespace kit
