/*
 * Flattens a property-list tree into the keyed-archive object table and writes the result as XML.
 * `ObjectTable` walks the value depth first and appends each object to `objects_`, returning its
 * index; parents embed that index as a {CF$UID: index} reference. Strings and class descriptions
 * are looked up in their maps first, so each is stored once. `archive` wraps the finished table
 * with the root's index, so it must run after `encode` on the same table.
 */
#include "kit/foundation/KeyedArchiver.h"

#include "kit/foundation/PropertyListSerialization.h"

#include <map>
#include <string>
#include <vector>

namespace kit {
namespace {

PropertyList uid(std::int64_t index)
{
    return PropertyList::Dictionary{{"CF$UID", PropertyList(static_cast<long long>(index))}};
}

class ObjectTable {
public:
    // Slot 0 holds "$null" so that index 0 can mean nil, which is why `KeyedUnarchiver` rejects a
    // reference to 0.
    ObjectTable() { objects_.emplace_back("$null"); }

    std::int64_t encode(const PropertyList& value)
    {
        switch (value.type()) {
        case PropertyList::Type::string: return encodeString(*value.asString());
        case PropertyList::Type::array: return encodeArray(*value.asArray());
        case PropertyList::Type::dictionary: return encodeDictionary(*value.asDictionary());
        case PropertyList::Type::date:
            return append(PropertyList::Dictionary{
                {"$class", uid(classIndex("NSDate"))}, {"NS.time", value.asDate()->timeIntervalSinceReferenceDate}});
        default: return append(value); // numbers, Booleans and data are stored as they are
        }
    }

    PropertyList archive(std::int64_t root) const
    {
        return PropertyList::Dictionary{{"$archiver", "NSKeyedArchiver"}, {"$objects", objects_},
            {"$top", PropertyList::Dictionary{{"root", uid(root)}}}, {"$version", 100000}};
    }

private:
    std::int64_t append(PropertyList value)
    {
        objects_.push_back(std::move(value));
        return std::int64_t(objects_.size() - 1);
    }

    std::int64_t encodeString(const std::string& string)
    {
        auto found = strings_.find(string);
        if (found != strings_.end())
            return found->second;
        // Dictionary keys also go through here, so a key and an equal string value share one slot.
        return strings_[string] = append(string);
    }

    // A container takes its slot before its members, as the platform's archiver does.
    std::int64_t encodeArray(const PropertyList::Array& array)
    {
        const auto slot = append("$null");
        PropertyList::Array members;
        for (auto& element : array)
            members.push_back(uid(encode(element)));
        // Index by slot rather than keep a reference, because the recursive `encode` calls may
        // have grown `objects_` and moved its storage. Archiving ["a"] puts $null at 0, the array
        // at 1, "a" at 2 and the NSArray class at 3, with a root of 1.
        objects_[size_t(slot)] = PropertyList::Dictionary{{"$class", uid(classIndex("NSArray"))}, {"NS.objects", members}};
        return slot;
    }

    std::int64_t encodeDictionary(const PropertyList::Dictionary& dictionary)
    {
        const auto slot = append("$null");
        PropertyList::Array keys, members;
        for (auto& [key, element] : dictionary) {
            keys.push_back(uid(encodeString(key)));
            members.push_back(uid(encode(element)));
        }
        objects_[size_t(slot)] = PropertyList::Dictionary{
            {"$class", uid(classIndex("NSDictionary"))}, {"NS.keys", keys}, {"NS.objects", members}};
        return slot;
    }

    std::int64_t classIndex(const std::string& name)
    {
        auto found = classes_.find(name);
        if (found != classes_.end())
            return found->second;
        // A class description is appended the first time its name is needed, which comes after the
        // members of the container that asked for it.
        return classes_[name] = append(PropertyList::Dictionary{
                   {"$classes", std::vector<std::string>{name, "NSObject"}}, {"$classname", name}});
    }

    PropertyList::Array objects_;
    std::map<std::string, std::int64_t> strings_;
    std::map<std::string, std::int64_t> classes_;
};

} // namespace

Data KeyedArchiver::archivedData(const PropertyList& rootObject)
{
    ObjectTable table;
    const auto root = table.encode(rootObject);
    return dataFromString(PropertyListSerialization::xmlData(table.archive(root)));
}

} // namespace kit
