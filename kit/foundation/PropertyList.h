#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/Date.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit {

// A property-list value: string, integer, real, Boolean, data, date, array or dictionary. Values are
// immutable; copies share their arrays and dictionaries. Dictionaries keep their keys sorted.
class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList>;
    enum class Type { string, integer, real, boolean, data, date, array, dictionary };

    PropertyList(std::string value);
    PropertyList(const char* value);
    PropertyList(int value);
    PropertyList(long value);
    PropertyList(long long value);
    PropertyList(double value);
    PropertyList(bool value);
    PropertyList(Data value);
    PropertyList(Date value);
    PropertyList(Array value);
    PropertyList(Dictionary value);
    PropertyList(const std::vector<std::string>& strings);
    PropertyList(const std::vector<double>& numbers);
    PropertyList(const std::map<std::string, std::string>& strings);

    Type type() const;

    // Each gives nothing when the value is of another type.
    const std::string* asString() const;
    const std::int64_t* asInteger() const;
    const double* asReal() const;
    const bool* asBoolean() const;
    const Data* asData() const;
    const Date* asDate() const;
    const Array* asArray() const;
    const Dictionary* asDictionary() const;

    // An array whose every element is a string; a dictionary whose every value is a string.
    std::optional<std::vector<std::string>> stringArray() const;
    std::optional<std::map<std::string, std::string>> stringDictionary() const;

    friend bool operator==(const PropertyList& a, const PropertyList& b);

private:
    using Storage = std::variant<std::string, std::int64_t, double, bool, Data, Date, std::shared_ptr<const Array>,
        std::shared_ptr<const Dictionary>>;
    Storage storage_;
};

} // namespace kit
