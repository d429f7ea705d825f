/*
 * Looks up an entity's properties by name and type in the scene's file data. The value getters
 * call Find, which scans the property entries anew on each call, and then decode the entry it
 * returns; the model, spline and collision mesh getters go through FindIndex and use the number in
 * the scene's own tables. Offsets and indices were checked when SceneFile::Open read the file, so
 * they are not checked again here.
 */
#include "Gfx/Scene/EntityData.h"

#include <cstring>
#include <optional>

#include "Gfx/Scene/Scene.h"

namespace Ostrel {

const char* EntityData::GetType() const
{
    return m_scene->GetData().ClassName(m_record);
}

std::uint32_t EntityData::GetPropertyCount() const
{
    return m_scene->GetData().PropertyCount(m_record);
}

EntityProperty EntityData::GetProperty(std::uint32_t index) const
{
    return m_scene->GetData().Property(m_record, index);
}

std::optional<EntityProperty> EntityData::Find(const char* name, std::uint8_t type) const
{
    const std::uint32_t count = GetPropertyCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const EntityProperty property = GetProperty(i);
        if (property.Type() == type && std::strcmp(property.Name(), name) == 0)
            return property;
    }
    return std::nullopt;
}

std::int32_t EntityData::FindIndex(const char* name, std::uint8_t type) const
{
    const std::optional<EntityProperty> property = Find(name, type);
    // A stored 0xFFFFFFFF reads as -1; other negative values are folded to -1 too, so callers need
    // test only the sign.
    if (!property || property->Integer() < 0)
        return -1;
    return property->Integer();
}

std::int32_t EntityData::GetInt(const char* name, std::int32_t defaultValue) const
{
    const std::optional<EntityProperty> property = Find(name, kPropertyInteger);
    return property ? property->Integer() : defaultValue;
}

bool EntityData::GetBool(const char* name) const
{
    const std::optional<EntityProperty> property = Find(name, kPropertyInteger);
    return property && property->Integer() != 0;
}

float EntityData::GetFloatOr(const char* name, float defaultValue) const
{
    const std::optional<EntityProperty> property = Find(name, kPropertyFloat);
    return property ? property->Float() : defaultValue;
}

bool EntityData::HasVector(const char* name) const
{
    // Tells only that the entry exists: one with offset 0 gives true here, while GetVector returns
    // its default for it.
    return Find(name, kPropertyVector).has_value();
}

bool EntityData::HasMatrix(const char* name) const
{
    return Find(name, kPropertyMatrix).has_value();
}

Matrix<1, 3, float> EntityData::GetVector(const char* name, const Matrix<1, 3, float>& defaultValue) const
{
    const std::optional<EntityProperty> property = Find(name, kPropertyVector);
    Matrix<1, 3, float> value;
    return property && property->Vector(value) ? value : defaultValue;
}

Matrix<3, 3, float> EntityData::GetMatrix(const char* name, const Matrix<3, 3, float>& defaultValue) const
{
    const std::optional<EntityProperty> property = Find(name, kPropertyMatrix);
    Matrix<3, 3, float> value;
    return property && property->Basis(value) ? value : defaultValue;
}

const char* EntityData::GetStringOr(const char* name, const char* defaultValue) const
{
    const std::optional<EntityProperty> property = Find(name, kPropertyString);
    // A stored empty string has an offset and is returned as it is; the default stands in only for
    // a missing entry or an offset of 0.
    if (!property || property->Target() == nullptr)
        return defaultValue;
    return reinterpret_cast<const char*>(property->Target());
}

std::int32_t EntityData::GetModelIndex(const char* name) const
{
    return FindIndex(name, kPropertyModel);
}

Reference<Model> EntityData::GetModel(const char* name) const
{
    const std::int32_t index = GetModelIndex(name);
    // Without a model block SceneFile::Open refuses non-negative model indices, so an index that
    // reaches Model::Get belongs to an embedded block.
    return index < 0 ? nullptr : Model::Get(m_scene->GetResource(), index);
}

const SplineRecord* EntityData::GetSplineRecord(const char* name) const
{
    const std::int32_t index = FindIndex(name, kPropertySpline);
    // The pointer is into the scene's spline vector, which is filled in the constructor and not
    // resized afterwards.
    return index < 0 ? nullptr : &m_scene->GetSplineRecord(std::uint32_t(index));
}

const Solid::CollisionMeshData* EntityData::GetCollisionMesh(const char* name) const
{
    const std::int32_t index = FindIndex(name, kPropertyCollisionMesh);
    return index < 0 ? nullptr : &m_scene->GetData().CollisionMesh(std::uint32_t(index));
}

}  // namespace Ostrel
