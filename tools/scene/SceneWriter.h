#pragma once
// Writes level scenes (".lvl.scene"): the 128-byte header, the entity table and one property
// table per entity, the names and strings (each name within the 16 MiB its entry's 24-bit offset
// reaches), the property values that are offsets, the spline table with its control points, the
// collision-mesh records (as the collision-mesh writer makes them) and the model block (as the
// resource writer makes it). Records are placed as they are: each holds offsets from its own
// first byte. Tables A and B, the shape records and the word at 120 are written empty.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

using SceneVector = std::array<float, 3>;

// Handles are points, not directions.
struct SceneBezierPoint {
    SceneVector in;
    SceneVector position;
    SceneVector out;
};

class SceneEntity {
public:
    explicit SceneEntity(std::string className) : m_className(std::move(className)) {}

    SceneEntity& Integer(std::string name, std::int32_t value);
    SceneEntity& Float(std::string name, float value);
    SceneEntity& Vector(std::string name, const SceneVector& value);
    // Rows in order.
    SceneEntity& Matrix(std::string name, const std::array<float, 9>& basis);
    SceneEntity& String(std::string name, std::string value);
    // Indices: negative means none.
    SceneEntity& Model(std::string name, std::int32_t index);
    SceneEntity& Spline(std::string name, std::int32_t index);
    SceneEntity& CollisionMesh(std::string name, std::int32_t index);
    // A type whose value points at bytes (2 or 3).
    SceneEntity& Data(std::string name, std::uint8_t type, std::vector<std::uint8_t> bytes);
    // Any other type with its value word as it is.
    SceneEntity& Raw(std::string name, std::uint8_t type, std::uint32_t value);

private:
    friend class SceneWriter;
    struct Property {
        std::string name;
        std::uint8_t type;
        std::uint32_t word = 0;            // the value when it is not an offset
        std::vector<std::uint8_t> target;  // what an offset value points at
        bool hasTarget = false;
    };
    SceneEntity& Add(Property property);

    std::string m_className;
    std::vector<Property> m_properties;
};

class SceneWriter {
public:
    // The entity stays valid until the next AddEntity.
    SceneEntity& AddEntity(std::string className);
    std::uint32_t AddSpline(std::vector<SceneBezierPoint> points, bool closed);
    std::uint32_t AddCollisionMesh(std::vector<std::uint8_t> record);
    void SetModelBlock(std::vector<std::uint8_t> block);

    // A name beyond its entry's reach throws std::length_error.
    std::vector<std::uint8_t> Write() const;

private:
    struct SplineInput {
        std::vector<SceneBezierPoint> points;
        bool closed;
    };

    std::vector<SceneEntity> m_entities;
    std::vector<SplineInput> m_splines;
    std::vector<std::vector<std::uint8_t>> m_collisionMeshes;
    std::vector<std::uint8_t> m_modelBlock;
};

}  // namespace tools
