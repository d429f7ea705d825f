#pragma once
// The game's reading of level scene nodes: typed properties with the corrections the override
// tables make for known models, the node's placement, and the text for a bad or missing property.
// A missing float reads as missing_value, a missing vector or matrix as missing_value in every
// component; callers test the first one.

#include <string>

#include "Gfx/Scene/EntityData.h"
#include "Gfx/Spline/Spline.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace tal {

constexpr float missing_property = 3.4028235e38f;

// The override table's value when the node's "Model name" and the property have a row, else
// the node's own.
bool get_bool_property(const Ostrel::EntityData& node, const char* name);
const char* get_string_property(const Ostrel::EntityData& node, const char* name);
float get_float_property(const Ostrel::EntityData& node, const char* name);
// Reads "x,y,z" from a string property; components the text does not give keep their value.
Ostrel::Matrix<1, 3, float>& parse_vector_property(const Ostrel::EntityData& node, const char* name,
                                                   Ostrel::Matrix<1, 3, float>& result);

// These four read the active transform override instead of the node when there is one.
Ostrel::Matrix<1, 3, float> get_node_position(const Ostrel::EntityData& node);
Ostrel::Matrix<3, 3, float> get_node_basis(const Ostrel::EntityData& node);
Ostrel::Xfm<3, float> get_node_transform(const Ostrel::EntityData& node);
// A non-zero "meshBoundingRadius" scales the basis' diagonal.
Ostrel::Xfm<3, float> get_node_transform_scaled(const Ostrel::EntityData& node);

Ostrel::Xfm<3, float> get_node_pivot(const Ostrel::EntityData& node);
// Empty when the node has no such spline.
Ostrel::Reference<Ostrel::Spline> get_node_spline(const Ostrel::EntityData& node, const char* name,
                                                  const Ostrel::Xfm<3, float>& transform);
const Ostrel::Solid::CollisionMeshData* get_collision_mesh(const Ostrel::EntityData& node);
const Ostrel::Solid::CollisionMeshData* get_dynamic_collision_mesh(const Ostrel::EntityData& node);
const char* get_node_name(const Ostrel::EntityData& node);
const char* get_parent_node_name(const Ostrel::EntityData& node);

// "Button02" gives "Button"; a name of digits only gives "".
std::string strip_trailing_digits(const char* name);

// The developer message's text for a bad or missing property, with its value when the node has
// one of that name as a string, integer or float.
std::string bad_property_text(const Ostrel::EntityData& node, const char* name, const char* lead = nullptr);
// Shows that text as an error developer message, which ends the run with dev_message_exception.
void report_bad_property(const Ostrel::EntityData& node, const char* name, const char* lead = nullptr);

}  // namespace tal
