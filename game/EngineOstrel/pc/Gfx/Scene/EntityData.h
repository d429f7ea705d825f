#pragma once
// One entity of a level scene: its class name and its named, typed properties. A light value of
// two pointers, valid while its scene lives; it holds no reference.
//
// Every getter finds the first property, in file order, whose name equals the one asked for
// byte for byte (letter case counts) and whose type is the getter's; names may repeat across
// types. A property that is missing gives the getter's default, as does a vector, matrix or
// string property whose value is none.

#include <cstdint>
#include <optional>

#include "Gfx/Model/Model.h"
#include "Gfx/Scene/SceneFile.h"
#include "Win/Math/Matrix.h"

namespace Ostrel {

class Scene;
struct SplineRecord;

class EntityData {
public:
    EntityData(const Scene* scene, const std::uint8_t* record) : m_scene(scene), m_record(record) {}

    const char* GetType() const;

    std::int32_t GetInt(const char* name, std::int32_t defaultValue) const;
    // True when an integer property exists and is not 0.
    bool GetBool(const char* name) const;
    float GetFloat(const char* name) const { return GetFloatOr(name, 0.0f); }
    float GetFloatOr(const char* name, float defaultValue) const;
    bool HasVector(const char* name) const;
    bool HasMatrix(const char* name) const;
    Matrix<1, 3, float> GetVector(const char* name, const Matrix<1, 3, float>& defaultValue) const;
    Matrix<3, 3, float> GetMatrix(const char* name, const Matrix<3, 3, float>& defaultValue) const;
    const char* GetString(const char* name) const { return GetStringOr(name, ""); }
    const char* GetStringOr(const char* name, const char* defaultValue) const;
    // The index into the scene's model block; -1 when absent or none.
    std::int32_t GetModelIndex(const char* name) const;
    // The model of the scene's model block at that index; null when absent or none.
    Reference<Model> GetModel(const char* name) const;
    // Null when absent or none.
    const SplineRecord* GetSplineRecord(const char* name) const;
    const Solid::CollisionMeshData* GetCollisionMesh(const char* name) const;

    // Every property in file order, of every type.
    std::uint32_t GetPropertyCount() const;
    EntityProperty GetProperty(std::uint32_t index) const;

    const Scene* GetScene() const { return m_scene; }

private:
    // The first property of that name and type.
    std::optional<EntityProperty> Find(const char* name, std::uint8_t type) const;
    // The index of an index-typed property; -1 when absent or negative.
    std::int32_t FindIndex(const char* name, std::uint8_t type) const;

    const Scene* m_scene;
    const std::uint8_t* m_record;
};

}  // namespace Ostrel
