/*
 * Rebuilds a property-list value from an XML keyed archive. `unarchiveTopLevelObject` parses the
 * XML, checks the archive's top-level keys and hands the `$objects` table to `ObjectDecoder`. The
 * decoder follows {CF$UID: n} references from the root and turns NSArray, NSDictionary, NSString,
 * NSData and NSDate objects back into plain values. An object is decoded afresh on every reference
 * to it, so the decoder tracks the indexes on the current path to catch cycles and counts every
 * decode to bound the work. The first failure met ends decoding with an error from `corrupt`.
 */
#include "kit/foundation/KeyedUnarchiver.h"

#include "kit/foundation/PropertyListSerialization.h"

#include <optional>
#include <set>
#include <string>

namespace kit {
namespace {

// Bounds the reference chain from the root, one level per array or dictionary member, and with it
// how deep `decode` recurses.
constexpr int maximumDepth = 512;
// Shared references are decoded once per use; this bounds an archive built to multiply them.
constexpr std::int64_t maximumDecodedObjects = 100'000;

Error corrupt(const std::string& reason)
{
    return Error{"NSCocoaErrorDomain", 4864,
        "The data couldn’t be read because it isn’t in the correct format. (" + reason + ")"};
}

const PropertyList* member(const PropertyList::Dictionary& dictionary, const std::string& key)
{
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// A reference is a dictionary with exactly one entry, "CF$UID", holding a non-negative integer; a
// real, a negative number or an extra key gives nothing.
std::optional<std::int64_t> uidOf(const PropertyList& value)
{
    auto* dictionary = value.asDictionary();
    if (!dictionary || dictionary->size() != 1)
        return std::nullopt;
    auto* index = member(*dictionary, "CF$UID");
    if (!index || !index->asInteger() || *index->asInteger() < 0)
        return std::nullopt;
    return *index->asInteger();
}

class ObjectDecoder {
public:
    explicit ObjectDecoder(const PropertyList::Array& objects) : objects_(objects) {}

    Result<PropertyList> decode(const PropertyList& reference, int depth)
    {
        auto index = uidOf(reference);
        if (!index)
            return corrupt("expected an object reference");
        // Index 0 is the archive's "$null" slot, so a reference to it stands for nil.
        if (*index == 0)
            return corrupt("nil where an object is required");
        if (size_t(*index) >= objects_.size())
            return corrupt("reference " + std::to_string(*index) + " out of range");
        // Counted once per reference, before the cycle check: an object listed twice in one array
        // is decoded, and counted, twice.
        if (++decodedObjects_ > maximumDecodedObjects)
            return corrupt("too many objects");
        // `visiting_` holds only the indexes on the path from the root to here. An array at index
        // 1 whose NS.objects lists {CF$UID: 1} finds 1 already present and fails; an object
        // reached along two separate paths does not.
        if (depth > maximumDepth || !visiting_.insert(*index).second)
            return corrupt("circular or too deeply nested references");
        auto result = decodeObject(objects_[size_t(*index)], depth);
        visiting_.erase(*index);
        return result;
    }

private:
    Result<PropertyList> decodeObject(const PropertyList& object, int depth)
    {
        auto* dictionary = object.asDictionary();
        if (!dictionary)
            return object; // strings, numbers, Booleans and data stand for themselves
        auto* classReference = member(*dictionary, "$class");
        // Every dictionary in `$objects` is taken as an archived object, so a plain dictionary
        // stored there without `$class` is an error rather than a value.
        if (!classReference)
            return corrupt("object without a class");
        auto className = classNameOf(*classReference);
        if (!className)
            return corrupt("bad class reference");
        const std::string& name = *className;
        if (name == "NSArray" || name == "NSMutableArray")
            return decodeArray(*dictionary, depth);
        if (name == "NSDictionary" || name == "NSMutableDictionary")
            return decodeDictionary(*dictionary, depth);
        if (name == "NSString" || name == "NSMutableString")
            return leaf(*dictionary, "NS.string", PropertyList::Type::string);
        if (name == "NSData" || name == "NSMutableData")
            return leaf(*dictionary, "NS.data", PropertyList::Type::data);
        if (name == "NSDate")
            return decodeDate(*dictionary);
        return corrupt("objects of class " + name + " are not decoded");
    }

    std::optional<std::string> classNameOf(const PropertyList& reference) const
    {
        auto index = uidOf(reference);
        // Only the class entry's "$classname" is read and its "$classes" list is ignored, so a
        // class name not matched below is refused even if it lists a known superclass.
        if (!index || *index == 0 || size_t(*index) >= objects_.size())
            return std::nullopt;
        auto* description = objects_[size_t(*index)].asDictionary();
        auto* name = description ? member(*description, "$classname") : nullptr;
        if (!name || !name->asString())
            return std::nullopt;
        return *name->asString();
    }

    Result<PropertyList::Array> decodeMembers(const PropertyList::Dictionary& object, const std::string& key, int depth)
    {
        auto* list = member(object, key);
        if (!list || !list->asArray())
            return corrupt("missing " + key);
        PropertyList::Array members;
        for (auto& reference : *list->asArray()) {
            // Each member is one level deeper than its container, which is what `maximumDepth`
            // counts.
            auto decoded = decode(reference, depth + 1);
            if (!decoded)
                return decoded.error();
            members.push_back(std::move(decoded).value());
        }
        return members;
    }

    Result<PropertyList> decodeArray(const PropertyList::Dictionary& object, int depth)
    {
        auto members = decodeMembers(object, "NS.objects", depth);
        if (!members)
            return members.error();
        return PropertyList(std::move(members).value());
    }

    Result<PropertyList> decodeDictionary(const PropertyList::Dictionary& object, int depth)
    {
        auto keys = decodeMembers(object, "NS.keys", depth);
        if (!keys)
            return keys.error();
        auto values = decodeMembers(object, "NS.objects", depth);
        if (!values)
            return values.error();
        if (keys.value().size() != values.value().size())
            return corrupt("dictionary keys and values differ in number");
        PropertyList::Dictionary dictionary;
        // Keys are decoded as whole objects, like values, so each must come out as a string; a
        // repeated key keeps the value listed last.
        for (size_t i = 0; i < keys.value().size(); ++i) {
            auto* key = keys.value()[i].asString();
            if (!key)
                return corrupt("dictionary key that is not a string");
            dictionary.insert_or_assign(*key, values.value()[i]);
        }
        return PropertyList(std::move(dictionary));
    }

    Result<PropertyList> decodeDate(const PropertyList::Dictionary& object)
    {
        auto* time = member(object, "NS.time");
        // NS.time may be a real or an integer; an integer such as 10 is widened to 10.0.
        if (time && time->asReal())
            return PropertyList(Date{*time->asReal()});
        if (time && time->asInteger())
            return PropertyList(Date{double(*time->asInteger())});
        return corrupt("date without a time");
    }

    Result<PropertyList> leaf(const PropertyList::Dictionary& object, const std::string& key, PropertyList::Type type)
    {
        auto* value = member(object, key);
        // The member must have exactly the expected type, so an NS.string holding an integer fails
        // just as a missing one does.
        if (!value || value->type() != type)
            return corrupt("missing " + key);
        return *value;
    }

    const PropertyList::Array& objects_;
    std::set<std::int64_t> visiting_;
    std::int64_t decodedObjects_ = 0;
};

} // namespace

Result<PropertyList> KeyedUnarchiver::unarchiveTopLevelObject(const Data& data)
{
    // Only the XML property-list format is read, and whatever error the parser gave is replaced by
    // this generic one.
    auto plist = PropertyListSerialization::propertyList(stringFromData(data));
    if (!plist)
        return corrupt("not a property list");
    auto* archive = plist.value().asDictionary();
    if (!archive)
        return corrupt("not a keyed archive");
    auto* archiver = member(*archive, "$archiver");
    auto* objects = member(*archive, "$objects");
    auto* top = member(*archive, "$top");
    // $version is not checked; only the archiver name and the shapes of $objects and $top are.
    if (!archiver || !archiver->asString() || *archiver->asString() != "NSKeyedArchiver" || !objects
        || !objects->asArray() || !top || !top->asDictionary())
        return corrupt("not a keyed archive");
    auto* root = member(*top->asDictionary(), "root");
    if (!root)
        return corrupt("archive without a root object");
    // The root is decoded at depth 0. A decoder serves one archive, since its counters are never
    // reset.
    return ObjectDecoder(*objects->asArray()).decode(*root, 0);
}

} // namespace kit
