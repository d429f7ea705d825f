/*
 * Turns the raw properties of a scene node into values the game can use. Bool and string reads ask
 * the override tables first, and placement reads ask the active transform override first; only
 * then does the node itself answer. Absent floats, vectors and matrices come back filled with one
 * marker value, which the error text builder also uses to tell whether a float exists.
 */
#include "world/entity_data/node_properties.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "Gfx/Scene/Scene.h"
#include "services/dev_message/dev_message.h"
#include "world/entity_data/property_overrides.h"
#include "world/entity_data/xfm_overrider.h"

namespace tal {

namespace {

const char* model_name(const Ostrel::EntityData& node)
{
    return node.GetString("Model name");
}

constexpr Ostrel::Matrix<1, 3, float> missing_vector{missing_property, missing_property, missing_property};

Ostrel::Matrix<3, 3, float> missing_matrix()
{
    Ostrel::Matrix<3, 3, float> matrix;
    for (auto& row : matrix.m) {
        for (float& element : row)
            element = missing_property;
    }
    return matrix;
}

}  // namespace

bool get_bool_property(const Ostrel::EntityData& node, const char* name)
{
    // The test is on the row pointer, not its value, so a row holding false still overrides the
    // node.
    if (const bool_override* row = find_bool_override(model_name(node), name))
        return row->value;
    return node.GetBool(name);
}

const char* get_string_property(const Ostrel::EntityData& node, const char* name)
{
    if (const string_override* row = find_string_override(model_name(node), name))
        return row->value;
    return node.GetString(name);
}

float get_float_property(const Ostrel::EntityData& node, const char* name)
{
    // There is no override table for floats; the marker stands in when the node has no such
    // property.
    return node.GetFloatOr(name, missing_property);
}

Ostrel::Matrix<1, 3, float>& parse_vector_property(const Ostrel::EntityData& node, const char* name,
                                                   Ostrel::Matrix<1, 3, float>& result)
{
    char trailing;
    // Conversion stops at the first mismatch: "1,2" sets x and y and leaves z as the caller had
    // it, so callers should fill in defaults beforehand. Text after the third number does not
    // change the result.
    std::sscanf(node.GetString(name), "%f,%f,%f%c", &result.x, &result.y, &result.z, &trailing);
    return result;
}

Ostrel::Matrix<1, 3, float> get_node_position(const Ostrel::EntityData& node)
{
    if (const Ostrel::Xfm<3, float>* active = xfm_overrider::active())
        return active->t;
    return node.GetVector("pos", missing_vector);
}

Ostrel::Matrix<3, 3, float> get_node_basis(const Ostrel::EntityData& node)
{
    if (const Ostrel::Xfm<3, float>* active = xfm_overrider::active())
        return active->basis;
    return node.GetMatrix("basis", missing_matrix());
}

Ostrel::Xfm<3, float> get_node_transform(const Ostrel::EntityData& node)
{
    // Both getters consult the override separately, so basis and position come from the same
    // source as long as the override does not change in between.
    return Ostrel::Xfm<3, float>{get_node_basis(node), get_node_position(node)};
}

Ostrel::Xfm<3, float> get_node_transform_scaled(const Ostrel::EntityData& node)
{
    Ostrel::Xfm<3, float> transform = get_node_transform(node);
    if (const float scale = node.GetFloat("meshBoundingRadius"); scale != 0.0f) {
        // Only the diagonal is multiplied: with a scale of 2, a diagonal of (1, 1, 1) becomes (2,
        // 2, 2) and the other six elements keep their values.
        for (int i = 0; i < 3; ++i)
            transform.basis.m[i][i] *= scale;
    }
    return transform;
}

Ostrel::Xfm<3, float> get_node_pivot(const Ostrel::EntityData& node)
{
    // Read from the node even while a transform override is active.
    return Ostrel::Xfm<3, float>{node.GetMatrix("pivotBasis", missing_matrix()),
                                 node.GetVector("pivotPos", missing_vector)};
}

Ostrel::Reference<Ostrel::Spline> get_node_spline(const Ostrel::EntityData& node, const char* name,
                                                  const Ostrel::Xfm<3, float>& transform)
{
    const Ostrel::SplineRecord* record = node.GetSplineRecord(name);
    if (record == nullptr)
        return {};
    return Ostrel::Spline::Create(record->points, record->count, record->closed != 0, transform);
}

const Ostrel::Solid::CollisionMeshData* get_collision_mesh(const Ostrel::EntityData& node)
{
    return node.GetCollisionMesh("collisionMesh3");
}

const Ostrel::Solid::CollisionMeshData* get_dynamic_collision_mesh(const Ostrel::EntityData& node)
{
    return node.GetCollisionMesh("dynamicCollisionMesh");
}

const char* get_node_name(const Ostrel::EntityData& node)
{
    return node.GetString("nodeName");
}

const char* get_parent_node_name(const Ostrel::EntityData& node)
{
    return node.GetString("parentNodeName");
}

std::string strip_trailing_digits(const char* name)
{
    std::size_t end = std::strlen(name);
    // For "Button02" end goes from 8 to 6. The check for end > 0 stops a name made of digits only
    // from being read before its start.
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return std::string(name, end);
}

// Looks for a value as a string, then an integer, then a float, and stops at the first found. An
// integer property "Speed" of 5 on node "Door" gives: Bad or missing property "Speed=5", then the
// node and class lines. A lead replaces the words before the quoted name.
std::string bad_property_text(const Ostrel::EntityData& node, const char* name, const char* lead)
{
    std::string value = node.GetString(name);
    if (value.empty()) {
        // INT_MAX serves as the mark for absence, so a property that really holds it counts as
        // having no integer value.
        if (const std::int32_t number = node.GetInt(name, INT_MAX); number != INT_MAX)
            value = std::to_string(number);
    }
    if (value.empty()) {
        if (const float number = node.GetFloatOr(name, missing_property); number != missing_property) {
            // Large enough for any finite float: the longest has a sign, 39 digits, a point and 6
            // decimals, 47 characters plus the terminator.
            char text[64];
            std::snprintf(text, sizeof text, "%f", static_cast<double>(number));
            value = text;
        }
    }
    // Not value.insert(0, "="): GCC 12 reports its inlined copy as overlapping (-Wrestrict).
    if (!value.empty())
        value = "=" + value;
    const std::string head = lead != nullptr ? std::string(lead) + " \"" : std::string("Bad or missing property \"");
    const char* node_name = node.GetStringOr("nodeName", nullptr);
    return head + name + value + "\"\non node \"" + (node_name != nullptr ? node_name : "<unknown>") +
           "\"\nof class \"" + node.GetType() + "\"";
}

void report_bad_property(const Ostrel::EntityData& node, const char* name, const char* lead)
{
    show_dev_message(true, bad_property_text(node, name, lead).c_str());
}

}  // namespace tal
