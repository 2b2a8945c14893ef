/*
 * Records haptic requests instead of playing them: each generator call becomes a HapticEvent
 * appended to one function-local static list, which HapticRecord reads oldest first and empties.
 */
#include "kit/ui/FeedbackGenerator.h"

#include <algorithm>

namespace kit {

namespace {

std::vector<HapticEvent>& recorded()
{
    static std::vector<HapticEvent> events;
    return events;
}

const char* styleName(ImpactFeedbackGenerator::Style style)
{
    switch (style) {
    case ImpactFeedbackGenerator::Style::light: return "light";
    case ImpactFeedbackGenerator::Style::medium: return "medium";
    case ImpactFeedbackGenerator::Style::heavy: return "heavy";
    case ImpactFeedbackGenerator::Style::soft: return "soft";
    case ImpactFeedbackGenerator::Style::rigid: return "rigid";
    }
    return "medium";
}

} // namespace

const std::vector<HapticEvent>& HapticRecord::events() { return recorded(); }

void HapticRecord::record(HapticEvent event) { recorded().push_back(std::move(event)); }

void HapticRecord::clear() { recorded().clear(); }

void ImpactFeedbackGenerator::impactOccurred(double intensity)
{
    // Intensity is clamped into 0 to 1, so 1.4 is recorded as 1 and -0.2 as 0.
    HapticRecord::record({HapticEvent::Kind::impact, styleName(style_), std::clamp(intensity, 0.0, 1.0)});
}

// A selection event carries no style and full intensity.
void SelectionFeedbackGenerator::selectionChanged() { HapticRecord::record({HapticEvent::Kind::selection, "", 1}); }

} // namespace kit
