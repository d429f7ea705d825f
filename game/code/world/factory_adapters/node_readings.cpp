/*
 * Turns raw node properties into the values adapters work with: shapes, models, other nodes,
 * angles and counts. Absent data is handled here in different ways, by an empty optional, a
 * fallback node or a zero, so each caller has to know which one it gets.
 */
#include "world/factory_adapters/node_readings.h"

#include <cmath>
#include <string>

#include "world/entity/entity_factory_data.h"
#include "world/entity_data/node_properties.h"

namespace tal {

Ostrel::Reference<Ostrel::Solid::Shape> get_collision_shape(const Ostrel::EntityData& node)
{
    return Ostrel::Solid::Shape::CreateMesh(get_collision_mesh(node));
}

Ostrel::Reference<Ostrel::Resource> get_model_by_name(const Ostrel::EntityData& node)
{
    return Ostrel::Resource::GetByName((std::string(node.GetString("Model name")) + ".model").c_str());
}

Ostrel::Reference<Ostrel::Model> get_named_model(const Ostrel::EntityData& node)
{
    return Ostrel::Model::Get(get_model_by_name(node), 0);
}

Ostrel::Reference<Ostrel::Model> get_node_model(const Ostrel::EntityData& node)
{
    return node.GetModel("model");
}

std::optional<Ostrel::EntityData> find_named_node(entity_factory_data& services, const char* name)
{
    // find_node leaves a node it cannot match as it was, and no scene node has a null scene.
    Ostrel::EntityData found(nullptr, nullptr);
    // The null scene set above is the only sign of failure read here; the call's own result is not
    // used.
    services.find_node(found, name);
    if (found.GetScene() == nullptr)
        return std::nullopt;
    return found;
}

Ostrel::Xfm<3, float> marker_transform(entity_factory_data& services, const Ostrel::EntityData& node, const char* name)
{
    return get_node_transform(find_named_node(services, name).value_or(node));
}

std::pair<float, float> spread_range(const Ostrel::EntityData& node)
{
    // Degrees to radians. With a spread of 90 and a third row of (0, 0, 1), the heading is 1.571
    // and the result is {0.785, 2.356}.
    const float spread = node.GetFloat("$ spread") * 0.017453292f;
    const Ostrel::Matrix<3, 3, float> basis = get_node_basis(node);
    const float heading = std::atan2(basis.m[2][2], basis.m[2][0]);
    return {heading - spread / 2, heading + spread / 2};
}

bool is_given_time(float seconds)
{
    return seconds != 0.0f && seconds != missing_property;
}

int truncated_product(float value, float scale)
{
    const float product = std::trunc(value * scale);
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    // Converting an out-of-range float to int is undefined, so the test must come before the cast.
    if (!(product > -2147483648.0f && product < 2147483648.0f))
        return 0;
    return static_cast<int>(product);
}

}  // namespace tal
