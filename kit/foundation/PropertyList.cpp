/*
 * Implements the property-list value as a variant whose alternatives line up, in order, with the
 * `Type` enumeration. Scalars are held directly. Arrays and dictionaries sit behind shared
 * pointers to const, so copying a value never copies a container. Each accessor returns a pointer
 * into the variant, or null when the type differs.
 */
#include "kit/foundation/PropertyList.h"

namespace kit {

PropertyList::PropertyList(std::string value) : storage_(std::move(value)) {}
// Without this overload, a string literal would convert to `bool` and become a Boolean, because a
// standard conversion beats the user-defined conversion to std::string.
PropertyList::PropertyList(const char* value) : storage_(std::string(value)) {}
// Every integer width lands in the single int64 alternative, so `asInteger` finds 5 whether it was
// built from an int or from a long long.
PropertyList::PropertyList(int value) : storage_(std::int64_t(value)) {}
PropertyList::PropertyList(long value) : storage_(std::int64_t(value)) {}
PropertyList::PropertyList(long long value) : storage_(std::int64_t(value)) {}
PropertyList::PropertyList(double value) : storage_(value) {}
PropertyList::PropertyList(bool value) : storage_(value) {}
PropertyList::PropertyList(Data value) : storage_(std::move(value)) {}
PropertyList::PropertyList(Date value) : storage_(value) {}
PropertyList::PropertyList(Array value) : storage_(std::make_shared<const Array>(std::move(value))) {}
PropertyList::PropertyList(Dictionary value) : storage_(std::make_shared<const Dictionary>(std::move(value))) {}

PropertyList::PropertyList(const std::vector<std::string>& strings)
    : PropertyList(Array(strings.begin(), strings.end()))
{
}

PropertyList::PropertyList(const std::vector<double>& numbers)
    : PropertyList(Array(numbers.begin(), numbers.end()))
{
}

PropertyList::PropertyList(const std::map<std::string, std::string>& strings)
    : PropertyList(Dictionary(strings.begin(), strings.end()))
{
}

PropertyList::Type PropertyList::type() const
{
    // Relies on the variant's alternatives being declared in the same order as `Type`; reordering
    // either one breaks every `type()` check.
    return static_cast<Type>(storage_.index());
}

const std::string* PropertyList::asString() const
{
    return std::get_if<std::string>(&storage_);
}

const std::int64_t* PropertyList::asInteger() const
{
    return std::get_if<std::int64_t>(&storage_);
}

const double* PropertyList::asReal() const
{
    return std::get_if<double>(&storage_);
}

const bool* PropertyList::asBoolean() const
{
    return std::get_if<bool>(&storage_);
}

const Data* PropertyList::asData() const
{
    return std::get_if<Data>(&storage_);
}

const Date* PropertyList::asDate() const
{
    return std::get_if<Date>(&storage_);
}

const PropertyList::Array* PropertyList::asArray() const
{
    auto* array = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return array ? array->get() : nullptr;
}

const PropertyList::Dictionary* PropertyList::asDictionary() const
{
    auto* dictionary = std::get_if<std::shared_ptr<const Dictionary>>(&storage_);
    return dictionary ? dictionary->get() : nullptr;
}

std::optional<std::vector<std::string>> PropertyList::stringArray() const
{
    auto* array = asArray();
    if (!array)
        return std::nullopt;
    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (auto& element : *array) {
        auto* string = element.asString();
        // One non-string element makes the whole result nothing, while an empty array gives an
        // empty vector.
        if (!string)
            return std::nullopt;
        strings.push_back(*string);
    }
    return strings;
}

std::optional<std::map<std::string, std::string>> PropertyList::stringDictionary() const
{
    auto* dictionary = asDictionary();
    if (!dictionary)
        return std::nullopt;
    std::map<std::string, std::string> strings;
    for (auto& [key, value] : *dictionary) {
        auto* string = value.asString();
        if (!string)
            return std::nullopt;
        strings.emplace(key, *string);
    }
    return strings;
}

bool operator==(const PropertyList& a, const PropertyList& b)
{
    if (a.type() != b.type())
        return false;
    // Containers are compared by content, since comparing the shared pointers would only tell
    // whether both share one container. The types already match, so `b` has a container too.
    if (auto* array = a.asArray())
        return *array == *b.asArray();
    if (auto* dictionary = a.asDictionary())
        return *dictionary == *b.asDictionary();
    return a.storage_ == b.storage_;
}

} // namespace kit
