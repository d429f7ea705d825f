/*
 * Prints a property value and the values nested in it by walking the engine's raw bytes under the
 * guidance of its layout table. PrintValue finds the value's type, looks up the layout for it, and
 * hands the body to PrintCurves when the layout has curves or to PrintFields when it has none. It
 * then calls itself for the sub-values, two columns deeper, so the output forms a tree. Nothing is
 * kept between calls: the position in the bytes, the type and the layout are passed down as
 * arguments.
 */
#include "ValuePrinter.h"

#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/Module/qpParticleEmitterModule.h"

namespace tools::particle_list {
namespace {

using namespace Ostrel;

// Indexed directly by type number in PrintValue, so the order here must follow the engine's
// property type numbers. The name "vector" stands twice because two type numbers share it.
constexpr const char* kTypeNames[kPropertyTypeCount] = {"none",
                                                        "box",
                                                        "ellipsoid",
                                                        "cylinder",
                                                        "scalar",
                                                        "scalar range",
                                                        "scalar linear",
                                                        "scalar linear pair",
                                                        "scalar bezier",
                                                        "scalar bezier pair",
                                                        "vector",
                                                        "vector range",
                                                        "vector",
                                                        "vector linear",
                                                        "vector linear pair",
                                                        "vector bezier",
                                                        "vector bezier pair",
                                                        "colour",
                                                        "colour range",
                                                        "colour linear",
                                                        "colour linear pair",
                                                        "colour bezier",
                                                        "colour bezier pair",
                                                        "emission burst",
                                                        "attractor",
                                                        "beam colour",
                                                        "beam colour channel",
                                                        "velocity offset",
                                                        "velocity offset on axis",
                                                        "acceleration",
                                                        "acceleration on axis",
                                                        "effect reference",
                                                        "beam origin",
                                                        "beam start",
                                                        "beam end",
                                                        "beam roll",
                                                        "beam length",
                                                        "beam width",
                                                        "beam phase",
                                                        "lightning"};

// The range test depends on the engine numbering these types in one run. A type with curves inside
// that run doesn't reach this test, because PrintValue sends it to PrintCurves.
bool IsFloatType(std::uint32_t type)
{
    return (type >= kScalarConstant && type <= kVectorConstantAlt) || type == kBeamPhase;
}

void PrintFields(std::FILE* out, const std::uint8_t* value, std::uint32_t type, const PropertyLayout& layout)
{
    // Starts past the first four bytes and steps a word at a time up to the end of the header: a
    // headerSize of 12 visits the fields at 4 and 8.
    for (std::uint32_t field = 4; field < layout.headerSize; field += 4) {
        bool isOffset = false;
        // A field that leads to a sub-value is left out here, since PrintValue prints the value it
        // leads to as a child line.
        for (int i = 0; i < layout.subValueCount; ++i)
            isOffset = isOffset || layout.subValues[i].field == field;
        if (isOffset)
            continue;
        // Colours are shown byte by byte in stored order, so the bytes 255, 128, 0, 255 print as
        // #ff8000ff whatever the machine's byte order. The beam phase type is mixed: its field at
        // 4 is an integer and the others are floats.
        if (type == kColourConstant || type == kColourRange)
            std::fprintf(out, " #%02x%02x%02x%02x", value[field], value[field + 1], value[field + 2], value[field + 3]);
        else if (IsFloatType(type) && !(type == kBeamPhase && field == 4))
            std::fprintf(out, " %g", LoadField<float>(value + field));
        else
            std::fprintf(out, " %d", LoadField<std::int32_t>(value + field));
    }
}

// The key pointer is set once and runs on through all curves, because their keys lie end to end
// behind the header. With counts of 2 and 3, the first curve takes keys 0 and 1 and the second
// takes keys 2 to 4, so no curve can be skipped without moving the pointer past its keys.
void PrintCurves(std::FILE* out, const std::uint8_t* value, const PropertyLayout& layout, int indent)
{
    std::fprintf(out, " period %g", LoadField<float>(value + 4));
    const std::uint8_t* key = value + layout.headerSize;
    for (int curve = 0; curve < layout.curveCount; ++curve) {
        const std::uint32_t count = LoadField<std::uint32_t>(value + 8 + 4 * curve);
        std::fprintf(out, "\n%*scurve %d:", indent + 2, "", curve);
        for (std::uint32_t i = 0; i < count; ++i, key += layout.keySize) {
            // A linear key is printed whole as two floats. For the other key size only the pairs
            // at 0 and at 36 are shown, and the bytes between them are passed over.
            if (layout.keySize == kLinearKeySize)
                std::fprintf(out, " (%g, %g)", LoadField<float>(key), LoadField<float>(key + 4));
            else
                std::fprintf(out, " [%g, %g .. %g, %g]", LoadField<float>(key), LoadField<float>(key + 4),
                             LoadField<float>(key + 36), LoadField<float>(key + 40));
        }
    }
}

}  // namespace

// The type indexes kTypeNames without a test here, so the value must be a record whose type is
// below kPropertyTypeCount. An empty label also drops the colon, which is how sub-values are
// printed.
void PrintValue(std::FILE* out, const std::uint8_t* value, int indent, const char* label)
{
    const std::uint32_t type = TypeOf(value);
    std::fprintf(out, "%*s%s%s%s", indent, "", label, *label != '\0' ? ": " : "", kTypeNames[type]);
    const PropertyLayout& layout = LayoutOf(type);
    if (layout.curveCount != 0)
        PrintCurves(out, value, layout, indent);
    else
        PrintFields(out, value, type, layout);
    // The line must end before the children are printed, as each of them starts with its own
    // indent.
    std::fputc('\n', out);
    for (int i = 0; i < layout.subValueCount; ++i)
        PrintValue(out, SubValue(value, layout.subValues[i].field), indent + 2, "");
}

}  // namespace tools::particle_list
