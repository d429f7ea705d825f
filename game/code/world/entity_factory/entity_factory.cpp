/*
 * Looks up a node's class name in a map of create functions, runs the match with the shared
 * factory data and shows the result to the optional hook. Registration has to come before the
 * nodes that need it, since create() consults only what the map holds at that moment. The free
 * functions interpret node properties and need no factory object.
 */
#include "world/entity_factory/entity_factory.h"

#include <boost/make_shared.hpp>
#include <cstring>

#include "Gfx/Scene/Scene.h"
#include "Win/Os/Trace.h"
#include "world/entity_data/node_properties.h"

namespace tal {

entity_factory::entity_factory(const boost::shared_ptr<entity_factory_data>& data, const post_create_hook& after_create)
    : m_data(data),
      m_after_create(after_create)
{
}

void entity_factory::register_type(const char* class_name, const entity_create_function& create)
{
    // emplace leaves an existing entry alone and reports false, so a repeated name changes neither
    // its function nor m_order.
    if (m_registry.emplace(class_name, create).second)
        m_order.emplace_back(class_name);
}

boost::shared_ptr<const void> entity_factory::create(const Ostrel::EntityData& node)
{
    const auto found = m_registry.find(node.GetType());
    if (found == m_registry.end()) {
        Ostrel::Trace("Skipping node \"%s\" of unknown class \"%s\"", get_node_name(node), node.GetType());
        return {};
    }
    boost::shared_ptr<const void> result = found->second(node, *m_data);
    // An empty hook is allowed; calling an empty boost::function would throw.
    if (m_after_create)
        m_after_create(result, node);
    return result;
}

boost::shared_ptr<entity_factory> make_entity_factory(const boost::shared_ptr<entity_factory_data>& data,
                                                      const post_create_hook& after_create)
{
    return boost::make_shared<entity_factory>(data, after_create);
}

int count_parent_nodes(const Ostrel::EntityData& node, entity_factory_data& data)
{
    // A parent that names no node ends the chain after its link, and a chain that comes back on
    // itself ends once it is as long as the scene; either would otherwise never end.
    const std::uint32_t longest = node.GetScene() != nullptr ? node.GetScene()->GetEntityCount() : 0;
    Ostrel::EntityData current = node;
    int count = 0;
    while (*get_string_property(current, "parentNodeName") != '\0') {
        // Counted before the look-up, so a link to an absent parent still counts: a node under A,
        // where A names a missing B, gives 2.
        ++count;
        if (std::uint32_t(count) >= longest)
            break;
        Ostrel::EntityData parent(nullptr, nullptr);
        data.find_node(parent, get_string_property(current, "parentNodeName"));
        if (parent.GetScene() == nullptr)
            break;
        current = parent;
    }
    return count;
}

int parse_persist_mode(const char* mode)
{
    if (std::strcmp(mode, "Persist") == 0)
        return 0;
    if (std::strcmp(mode, "Die") == 0)
        return 1;
    return 2;
}

}  // namespace tal
