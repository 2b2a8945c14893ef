/*
 * Performs a push by hand: both views slide left together, then the source presents the
 * destination without animation, with the source's own transform restored.
 */
#include "src/ui/PushBothToLeftSegue.h"

#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace tarvel {

namespace {

constexpr double slideDuration = 0.3;

} // namespace

void PushBothToLeftSegue::perform()
{
    auto source = this->source();
    auto destination = this->destination();
    const auto& sourceView = source->view();
    const auto& destinationView = destination->view();
    if (kit::Window* window = kit::Application::shared().keyWindow())
        window->insertSubviewAbove(destinationView, sourceView.get());

    double width = sourceView->bounds().width();
    // The destination starts one source width to the right. With a width of 390, it moves from
    // +390 to 0 while the source moves from 0 to −390.
    destinationView->setTransform(kit::AffineTransform::translation(width, 0));
    kit::View::animate(
        slideDuration,
        [sourceView, destinationView, width] {
            destinationView->setTransform(kit::AffineTransform::identity());
            sourceView->setTransform(kit::AffineTransform::translation(-width, 0));
        },
        [source, destination, sourceView](bool) {
            // The source is put back in place for whenever it shows again; the finished flag is
            // ignored.
            sourceView->setTransform(kit::AffineTransform::identity());
            source->present(destination, false);
        });
}

} // namespace tarvel
