/*
 * Describes the byte layout of the forty property value types in one constant table, indexed by
 * type code, which LayoutOf and KindOf read. Small constexpr helpers build the rows for plain,
 * curve and composite values. A second list of header sizes is checked against the table at
 * compile time, so a changed, missing or shifted row whose size no longer fits stops the build.
 */
#include "ParticleSystem/Module/PropertyValueLayout.h"

#include <bit>

// LoadField copies raw bytes straight into native integers, so on a big-endian target the type
// codes, key counts and offsets would come out byte-swapped.
static_assert(std::endian::native == std::endian::little, "property values are read as little-endian");

namespace Ostrel {
namespace {

using K = ValueKind;

constexpr SubValueSlot Scalar(std::uint8_t field)
{
    return {field, K::Scalar, kScalarConstant};
}
constexpr SubValueSlot Vector(std::uint8_t field)
{
    return {field, K::Vector, kVectorConstant};
}
constexpr SubValueSlot Colour(std::uint8_t field)
{
    return {field, K::Colour, kColourConstant};
}

constexpr PropertyLayout Plain(std::uint32_t size, ValueKind kind)
{
    return {size, 0, 0, 0, {}, kind};
}
// The size covers the period and the key counts but no keys; PropertyValueSize adds count times
// keySize for each curve.
constexpr PropertyLayout Curves(std::uint32_t size, std::uint8_t curves, std::uint8_t keySize, ValueKind kind)
{
    return {size, curves, keySize, 0, {}, kind};
}
// The count must equal the number of slots passed. Slots left out are zeroed, and the loops over
// sub-values stop at the count.
constexpr PropertyLayout Composite(std::uint32_t size, std::uint8_t count, SubValueSlot a, SubValueSlot b = {},
                                   SubValueSlot c = {}, SubValueSlot d = {})
{
    return {size, 0, 0, count, {a, b, c, d}, K::Composite};
}

constexpr std::uint8_t L = kLinearKeySize;
constexpr std::uint8_t B = kBezierKeySize;

// A row's position is its type code. Row 3, for example, has a 24-byte header with offset fields
// at 8, 12, 16 and 20.
constexpr PropertyLayout kLayouts[kPropertyTypeCount] = {
    Plain(4, K::None),
    Composite(16, 2, Vector(8), Vector(12)),
    Composite(16, 2, Vector(8), Vector(12)),
    Composite(24, 4, Scalar(8), Scalar(12), Scalar(16), Vector(20)),
    Plain(8, K::Scalar),
    Plain(12, K::Scalar),
    Curves(12, 1, L, K::Scalar),
    Curves(16, 2, L, K::Scalar),
    Curves(12, 1, B, K::Scalar),
    Curves(16, 2, B, K::Scalar),
    Plain(16, K::Vector),
    Plain(28, K::Vector),
    Plain(16, K::Vector),
    Curves(20, 3, L, K::Vector),
    Curves(32, 6, L, K::Vector),
    Curves(20, 3, B, K::Vector),
    Curves(32, 6, B, K::Vector),
    Plain(8, K::Colour),
    Plain(12, K::Colour),
    Curves(24, 4, L, K::Colour),
    Curves(40, 8, L, K::Colour),
    Curves(24, 4, B, K::Colour),
    Curves(40, 8, B, K::Colour),
    Composite(8, 1, Scalar(4)),
    Composite(20, 3, Vector(8), Scalar(12), Scalar(16)),
    Composite(12, 1, Colour(8)),
    Composite(16, 1, Scalar(12)),
    Composite(8, 1, Vector(4)),
    Composite(12, 1, Scalar(8)),
    Composite(8, 1, Vector(4)),
    Composite(12, 1, Scalar(8)),
    Plain(32, K::Composite),
    Composite(8, 1, Vector(4)),
    Composite(8, 1, Vector(4)),
    Composite(8, 1, Vector(4)),
    Composite(8, 1, Scalar(4)),
    Composite(8, 1, Scalar(4)),
    Composite(8, 1, Scalar(4)),
    Plain(16, K::Composite),
    Composite(16, 3, Scalar(4), Scalar(8), Scalar(12)),
};

constexpr std::uint32_t kHeaderSizes[kPropertyTypeCount] = {4,  16, 16, 24, 8,  12, 12, 16, 12, 16, 16, 28, 16, 20,
                                                            32, 20, 32, 8,  12, 24, 40, 24, 40, 8,  20, 12, 16, 8,
                                                            12, 8,  12, 32, 8,  8,  8,  8,  8,  8,  16, 16};

// Compares sizes only; kinds and slot offsets are not covered, so check those by hand when a row
// changes.
constexpr bool HeaderSizesMatch()
{
    for (std::uint32_t type = 0; type < kPropertyTypeCount; ++type) {
        const PropertyLayout& layout = kLayouts[type];
        if (layout.headerSize != kHeaderSizes[type])
            return false;
        // The counts start at 8 and must fill the rest of the header, because the keys begin where
        // it ends: three curves give 8 + 12 = 20.
        if (layout.curveCount != 0 && layout.headerSize != 8u + 4u * layout.curveCount)
            return false;
    }
    return true;
}
static_assert(HeaderSizesMatch());

}  // namespace

// Does no range check, so the caller must test the type first.
const PropertyLayout& LayoutOf(std::uint32_t type)
{
    return kLayouts[type];
}

// Accepts any code; one past the table gives Composite and so cannot pass for a scalar, vector or
// colour.
ValueKind KindOf(std::uint32_t type)
{
    return type < kPropertyTypeCount ? kLayouts[type].kind : ValueKind::Composite;
}

}  // namespace Ostrel
