/*
 * Reads and writes the part of an animatable value that a dotted key path names. The text before
 * the first dot names the property and the rest names a part: a point's x or y, a size's width or
 * height, a rectangle's origin, size or one of their numbers, or a transform's scale, rotation or
 * translation. A transform is split into those parts, one is read or changed, and the transform is
 * built again from them.
 */
#include "kit/graphics/KeyPath.h"

#include <cmath>

namespace kit::detail {

namespace {

// A transform as scale, then rotation, then translation; a shear does not survive a change of one part.
struct TransformParts {
    double scaleX = 1, scaleY = 1, rotation = 0, translationX = 0, translationY = 0;

    static TransformParts of(const AffineTransform& t)
    {
        TransformParts parts;
        // For a pure scale of a = 2, d = 3 (b = c = 0), scaleX is 2, rotation 0, and scaleY is
        // (2·3 − 0)/2 = 3. A negative determinant gives a negative scaleY, which keeps a
        // mirroring.
        parts.scaleX = std::hypot(t.a, t.b);
        parts.rotation = std::atan2(t.b, t.a);
        // With scaleX zero the determinant cannot be divided, so scaleY is taken from the second
        // column's length instead.
        parts.scaleY = parts.scaleX > 0 ? (t.a * t.d - t.b * t.c) / parts.scaleX : std::hypot(t.c, t.d);
        parts.translationX = t.tx;
        parts.translationY = t.ty;
        return parts;
    }
    AffineTransform transform() const
    {
        return AffineTransform::scale(scaleX, scaleY)
            .concatenating(AffineTransform::rotation(rotation))
            .concatenating(AffineTransform::translation(translationX, translationY));
    }
    double* part(std::string_view name)
    {
        // "scale" reads as scaleX alone; when it is set, the setter copies the value into scaleY
        // as well.
        if (name == "scale" || name == "scale.x")
            return &scaleX;
        if (name == "scale.y")
            return &scaleY;
        if (name == "rotation" || name == "rotation.z")
            return &rotation;
        if (name == "translation.x")
            return &translationX;
        if (name == "translation.y")
            return &translationY;
        return nullptr;
    }
};

double* pointPart(Point& p, std::string_view name)
{
    return name == "x" ? &p.x : name == "y" ? &p.y : nullptr;
}

double* sizePart(Size& s, std::string_view name)
{
    return name == "width" ? &s.width : name == "height" ? &s.height : nullptr;
}

double* rectNumber(Rect& r, std::string_view name)
{
    if (name.starts_with("origin."))
        return pointPart(r.origin, name.substr(7));
    if (name.starts_with("size."))
        return sizePart(r.size, name.substr(5));
    return nullptr;
}

// The number a sub-path names inside a value, if it names one.
double* numberPart(AnimationValue& value, std::string_view name)
{
    if (auto* p = std::get_if<Point>(&value))
        return pointPart(*p, name);
    if (auto* s = std::get_if<Size>(&value))
        return sizePart(*s, name);
    if (auto* r = std::get_if<Rect>(&value))
        return rectNumber(*r, name);
    return nullptr;
}

std::string_view subPath(std::string_view keyPath)
{
    // "bounds.size.width" gives "size.width"; a path with no dot has no sub-path.
    auto dot = keyPath.find('.');
    return dot == std::string_view::npos ? std::string_view{} : keyPath.substr(dot + 1);
}

} // namespace

// With no dot, `find` gives npos and the whole path is the root.
std::string_view rootKeyPath(std::string_view keyPath) { return keyPath.substr(0, keyPath.find('.')); }

std::optional<AnimationValue> valueComponent(const AnimationValue& property, std::string_view keyPath)
{
    auto name = subPath(keyPath);
    // An empty sub-path names the whole property.
    if (name.empty())
        return property;
    if (const auto* t = std::get_if<AffineTransform>(&property)) {
        auto parts = TransformParts::of(*t);
        if (double* part = parts.part(name))
            return *part;
        return std::nullopt;
    }
    if (const auto* r = std::get_if<Rect>(&property)) {
        if (name == "origin")
            return r->origin;
        if (name == "size")
            return r->size;
    }
    // `numberPart` hands back a pointer it can write through, so the read works on a copy of the
    // const property.
    AnimationValue copy = property;
    if (double* part = numberPart(copy, name))
        return *part;
    return std::nullopt;
}

bool setValueComponent(AnimationValue& property, std::string_view keyPath, const AnimationValue& value)
{
    auto name = subPath(keyPath);
    if (name.empty()) {
        // Replacing the whole property requires the new value to hold the same alternative; a
        // Point cannot replace a Rect.
        if (property.index() != value.index())
            return false;
        property = value;
        return true;
    }
    if (auto* r = std::get_if<Rect>(&property)) {
        if (name == "origin" && std::holds_alternative<Point>(value)) {
            r->origin = std::get<Point>(value);
            return true;
        }
        if (name == "size" && std::holds_alternative<Size>(value)) {
            r->size = std::get<Size>(value);
            return true;
        }
    }
    // Every remaining case sets a single number, so a value that is not a double is turned away
    // here.
    const double* number = std::get_if<double>(&value);
    if (!number)
        return false;
    if (auto* t = std::get_if<AffineTransform>(&property)) {
        auto parts = TransformParts::of(*t);
        double* part = parts.part(name);
        if (!part)
            return false;
        *part = *number;
        if (name == "scale")
            parts.scaleY = *number;
        *t = parts.transform();
        return true;
    }
    if (double* part = numberPart(property, name)) {
        *part = *number;
        return true;
    }
    return false;
}

} // namespace kit::detail
