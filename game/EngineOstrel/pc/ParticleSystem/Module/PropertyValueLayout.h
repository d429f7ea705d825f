#pragma once
// The layouts of the typed property values that particle definitions are made of. A value starts
// with its type code (u32); every other field is 32 bits. Curve values hold a period, one key
// count per curve and then the keys of every curve in order. Composite values name each of their
// sub-values by a self-relative offset: the sub-value lies at the offset field's own address plus
// the field's value.

#include <cstdint>
#include <cstring>

namespace Ostrel {

enum PropertyType : std::uint32_t {
    kValueNone = 0,
    kShapeBox = 1,
    kShapeEllipsoid = 2,
    kShapeCylinder = 3,
    kScalarConstant = 4,
    kScalarRange = 5,
    kScalarLinear = 6,
    kScalarLinearPair = 7,
    kScalarBezier = 8,
    kScalarBezierPair = 9,
    kVectorConstant = 10,
    kVectorRange = 11,
    kVectorConstantAlt = 12,
    kVectorLinear = 13,
    kVectorLinearPair = 14,
    kVectorBezier = 15,
    kVectorBezierPair = 16,
    kColourConstant = 17,
    kColourRange = 18,
    kColourLinear = 19,
    kColourLinearPair = 20,
    kColourBezier = 21,
    kColourBezierPair = 22,
    kEmissionBurst = 23,
    kAttractor = 24,
    kBeamColour = 25,
    kBeamColourChannel = 26,
    kVelocityOffset = 27,
    kVelocityOffsetAxis = 28,
    kAcceleration = 29,
    kAccelerationAxis = 30,
    kEffectReference = 31,
    kBeamOrigin = 32,
    kBeamStart = 33,
    kBeamEnd = 34,
    kBeamRoll = 35,
    kBeamLength = 36,
    kBeamWidth = 37,
    kBeamPhase = 38,
    kLightning = 39,
};

inline constexpr std::uint32_t kPropertyTypeCount = 40;
inline constexpr std::uint32_t kLinearKeySize = 8;
inline constexpr std::uint32_t kBezierKeySize = 48;

// What a sub-value slot or a plain value holds.
enum class ValueKind : std::uint8_t { None, Scalar, Vector, Colour, Composite };

struct SubValueSlot {
    std::uint8_t field;        // offset of the self-relative offset field
    ValueKind kind;            // what the sub-value must evaluate to
    PropertyType defaultType;  // the type a default value holds there
};

struct PropertyLayout {
    std::uint32_t headerSize;  // without keys
    std::uint8_t curveCount;   // key counts at 8, 12, ...; the keys follow the counts
    std::uint8_t keySize;      // 8 (linear) or 48 (Bezier)
    std::uint8_t subValueCount;
    SubValueSlot subValues[4];
    ValueKind kind;
};

// The layout of a known type (below kPropertyTypeCount).
const PropertyLayout& LayoutOf(std::uint32_t type);
// Scalars 4-9, vectors 10-16, colours 17-22, composites otherwise; type 0 fits any slot.
ValueKind KindOf(std::uint32_t type);

// Reads and writes of fields at any alignment.
template <class T>
T LoadField(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <class T>
void StoreField(std::uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

inline std::uint32_t TypeOf(const std::uint8_t* value)
{
    return LoadField<std::uint32_t>(value);
}

// The sub-value named by the offset field at `field` of a composite value.
inline const std::uint8_t* SubValue(const std::uint8_t* value, std::uint32_t field)
{
    return value + field + LoadField<std::int32_t>(value + field);
}
inline std::uint8_t* SubValue(std::uint8_t* value, std::uint32_t field)
{
    return value + field + LoadField<std::int32_t>(value + field);
}

}  // namespace Ostrel
