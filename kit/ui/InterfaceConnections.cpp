/*
 * Looks up by name the outlets and actions a screen registered. Connecting an outlet calls its
 * stored setter with the given object, and finding an action hands back a pointer into the table.
 */
#include "kit/ui/InterfaceConnections.h"

namespace kit {

namespace {

template <class Map, class Value>
InterfaceConnections::Connection connectIn(const Map& outlets, const std::string& name, const Value& value)
{
    auto it = outlets.find(name);
    if (it == outlets.end())
        return InterfaceConnections::Connection::unknownName;
    // The setter both stores the value and reports whether its type fit. A view of the wrong class
    // leaves the field null and gives wrongType.
    return it->second(value) ? InterfaceConnections::Connection::connected : InterfaceConnections::Connection::wrongType;
}

template <class Map>
const typename Map::mapped_type* findIn(const Map& map, const std::string& name)
{
    auto it = map.find(name);
    // Null for an unknown name.
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

InterfaceConnections::Connection InterfaceConnections::connect(const std::string& outlet,
                                                               const std::shared_ptr<View>& view) const
{
    return connectIn(viewOutlets_, outlet, view);
}

InterfaceConnections::Connection InterfaceConnections::connect(const std::string& outlet,
                                                               const std::shared_ptr<LayoutConstraint>& constraint) const
{
    return connectIn(constraintOutlets_, outlet, constraint);
}

const InterfaceConnections::Action* InterfaceConnections::findAction(const std::string& name) const
{
    return findIn(actions_, name);
}

const InterfaceConnections::UnwindAction* InterfaceConnections::findUnwindAction(const std::string& name) const
{
    return findIn(unwindActions_, name);
}

} // namespace kit
