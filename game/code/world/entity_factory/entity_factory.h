#pragma once
// Turns level scene nodes into the objects their class names ask for. One factory per level:
// the world registers its built-in node types first, then the entity classes that exist. A name
// registered twice keeps its first create function. Game thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

#include "Gfx/Scene/EntityData.h"
#include "world/entity/entity_factory_data.h"

namespace tal {

// Returns the new entity, or empty for nodes that make none.
using entity_create_function =
    boost::function<boost::shared_ptr<const void>(const Ostrel::EntityData&, entity_factory_data&)>;
// Sees every created node, also those whose result is empty.
using post_create_hook = boost::function<void(const boost::shared_ptr<const void>&, const Ostrel::EntityData&)>;

class entity_factory {
public:
    entity_factory(const boost::shared_ptr<entity_factory_data>& data, const post_create_hook& after_create);

    void register_type(const char* class_name, const entity_create_function& create);
    // A node whose class is not registered is skipped with a trace line: no create function and no
    // post-create hook are called, and the result is empty. What a create function throws passes through.
    boost::shared_ptr<const void> create(const Ostrel::EntityData& node);

    bool is_registered(const std::string& class_name) const { return m_registry.count(class_name) != 0; }
    // The class names as they were first registered, in that order.
    const std::vector<std::string>& registered_types() const { return m_order; }

private:
    boost::shared_ptr<entity_factory_data> m_data;
    std::map<std::string, entity_create_function> m_registry;
    std::vector<std::string> m_order;
    post_create_hook m_after_create;
};

boost::shared_ptr<entity_factory> make_entity_factory(const boost::shared_ptr<entity_factory_data>& data,
                                                      const post_create_hook& after_create);

// The number of "parentNodeName" links above the node.
int count_parent_nodes(const Ostrel::EntityData& node, entity_factory_data& data);

// 0 for "Persist", 1 for "Die", 2 for anything else (exact, case-sensitive).
int parse_persist_mode(const char* mode);

}  // namespace tal
