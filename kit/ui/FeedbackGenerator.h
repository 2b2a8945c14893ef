#pragma once

#include <string>
#include <vector>

namespace kit {

// One haptic the application asked for. Nothing vibrates on the desktop; tests read the record.
struct HapticEvent {
    enum class Kind { impact, selection };
    Kind kind = Kind::impact;
    std::string style; // "light", "medium", "heavy", "soft", "rigid"; empty for a selection
    double intensity = 1;
    friend bool operator==(const HapticEvent&, const HapticEvent&) = default;
};

// The process-wide record of haptics, oldest first.
class HapticRecord {
public:
    static const std::vector<HapticEvent>& events();
    static void record(HapticEvent event);
    static void clear();
};

class ImpactFeedbackGenerator {
public:
    enum class Style { light, medium, heavy, soft, rigid };

    explicit ImpactFeedbackGenerator(Style style = Style::medium) : style_(style) {}

    Style style() const { return style_; }
    void prepare() {}
    void impactOccurred(double intensity = 1);

private:
    Style style_;
};

class SelectionFeedbackGenerator {
public:
    void prepare() {}
    void selectionChanged();
};

} // namespace kit
