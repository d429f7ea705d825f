/*
 * Walks from a head's node up through its parents, collecting scaled transforms for the head to
 * use. The node's own transform is added after the loop, so the path is never empty.
 */
#include "world/factory_adapters/enemy_adapters.h"

#include <cstring>

#include "Gfx/Scene/Scene.h"

namespace tal {

std::vector<Ostrel::Xfm<3, float>> gorvane_head_path(const Ostrel::EntityData& node, entity_factory_data& services)
{
    std::vector<Ostrel::Xfm<3, float>> path;
    // The node must belong to a scene, as its entity count bounds the walk.
    const std::uint32_t longest = node.GetScene()->GetEntityCount();
    Ostrel::EntityData current = node;
    while (path.size() < longest) {
        const char* parent_name = get_string_property(current, "parentNodeName");
        if (*parent_name == '\0')
            break;
        const std::optional<Ostrel::EntityData> parent = find_named_node(services, parent_name);
        if (!parent || std::strcmp(parent->GetType(), "Reference Node") != 0)
            break;
        path.push_back(get_node_transform_scaled(*parent));
        current = *parent;
    }
    path.push_back(get_node_transform_scaled(node));
    return path;
}

}  // namespace tal
