#pragma once

// How layer key paths address parts of a property ("position.x", "transform.scale"); only kit includes this.

#include "kit/graphics/Animation.h"

#include <optional>
#include <string_view>

namespace kit::detail {

// The property a key path belongs to: "transform.rotation.z" belongs to "transform".
std::string_view rootKeyPath(std::string_view keyPath);
// The part of a property's value that a key path names (the value itself for a property's own key path).
std::optional<AnimationValue> valueComponent(const AnimationValue& property, std::string_view keyPath);
// Replaces the named part; false when the key path or the value's type does not fit the property.
bool setValueComponent(AnimationValue& property, std::string_view keyPath, const AnimationValue& value);

} // namespace kit::detail
