#pragma once
// What adapters read of a node beyond the plain property getters: its collision mesh as a shape,
// the model resource it names, other nodes by name, and the angle range its rewards fly over.

#include <optional>
#include <utility>

#include "Gfx/Model/Model.h"
#include "Gfx/Scene/EntityData.h"
#include "Solid/Shape.h"
#include "Win/Math/Xfm.h"

namespace tal {

class entity_factory_data;

// The shape of the node's "collisionMesh3"; a node without one throws Ostrel::Exception.
Ostrel::Reference<Ostrel::Solid::Shape> get_collision_shape(const Ostrel::EntityData& node);
// The resource named by "Model name" with ".model" appended; a missing file throws.
Ostrel::Reference<Ostrel::Resource> get_model_by_name(const Ostrel::EntityData& node);
// Model 0 of that resource.
Ostrel::Reference<Ostrel::Model> get_named_model(const Ostrel::EntityData& node);
Ostrel::Reference<Ostrel::Model> get_node_model(const Ostrel::EntityData& node);

std::optional<Ostrel::EntityData> find_named_node(entity_factory_data& services, const char* name);
// The transform of the node of that name; the asking node's own when the level has none.
Ostrel::Xfm<3, float> marker_transform(entity_factory_data& services, const Ostrel::EntityData& node, const char* name);

// Radians {low, high} around the heading of the basis' third row in the horizontal plane, "$ spread"
// degrees wide.
std::pair<float, float> spread_range(const Ostrel::EntityData& node);

// An "Animation time" that replaces the animation's own duration: present and not 0.
bool is_given_time(float seconds);

// value x scale truncated; 0 when that does not fit an int (missing values read as 3.4e38).
int truncated_product(float value, float scale);

}  // namespace tal
