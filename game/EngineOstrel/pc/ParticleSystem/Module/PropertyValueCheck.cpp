/*
 * Walks a property value and its sub-values depth first through the raw bank bytes and throws at
 * the first fault. CheckPropertyValue makes a temporary checker, whose Check confirms that bytes
 * are present before it reads them and then calls itself for each sub-value. Faults leave through
 * FailBank, which puts the bank's name in front.
 */
#include "ParticleSystem/Module/PropertyValueCheck.h"

#include <cmath>

#include "Win/Os/Exception.h"

namespace Ostrel {
namespace {

const char* KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Scalar:
        return "a scalar";
    case ValueKind::Vector:
        return "a 3-vector";
    case ValueKind::Colour:
        return "a colour";
    default:
        return "a value";
    }
}

class ValueChecker {
public:
    ValueChecker(const PropertyValueSource& source, const std::string& where) : m_source(source), m_where(where) {}

    std::uint32_t Check(std::size_t offset, ValueKind expected)
    {
        // The type has to be readable before it can select a layout, whose header size the second
        // Need then covers.
        Need(offset, 4, "its type");
        const std::uint8_t* value = m_source.data + offset;
        const std::uint32_t type = TypeOf(value);
        if (type >= kPropertyTypeCount)
            Fail(offset, "unknown value type " + std::to_string(type));
        if (expected != ValueKind::Composite && type != kValueNone && KindOf(type) != expected)
            Fail(offset, "type " + std::to_string(type) + " where " + KindName(expected) + " belongs");
        const PropertyLayout& layout = LayoutOf(type);
        Need(offset, layout.headerSize, "its header");
        // Summed in 64 bits because the key counts come from the bank: 0x20000000 keys of 8 bytes
        // would wrap to 0 in 32 bits and pass as fitting.
        std::uint64_t size = layout.headerSize;
        if (layout.curveCount != 0) {
            const float period = LoadField<float>(value + 4);
            // Evaluation takes the time modulo the period and divides by it, so a zero would turn
            // the curve parameter into NaN.
            if (!std::isfinite(period) || period == 0)
                Fail(offset, "a curve period that is zero or not finite");
            for (int curve = 0; curve < layout.curveCount; ++curve)
                size += std::uint64_t(LoadField<std::uint32_t>(value + 8 + 4 * curve)) * layout.keySize;
            Need(offset, size, "its keys");
        }
        CheckFields(offset, value, type);
        for (int i = 0; i < layout.subValueCount; ++i) {
            const SubValueSlot& slot = layout.subValues[i];
            // Offsets count from the slot's own field and may be negative: a value at 100 with its
            // field at 8 and 24 stored there leads to 132.
            const std::int64_t target = std::int64_t(offset) + slot.field + LoadField<std::int32_t>(value + slot.field);
            if (target < 0 || std::uint64_t(target) >= m_source.size)
                Fail(offset, "a sub-value offset that points outside the bank");
            Check(std::size_t(target), slot.kind);
        }
        return static_cast<std::uint32_t>(size);
    }

private:
    void CheckFields(std::size_t offset, const std::uint8_t* value, std::uint32_t type)
    {
        switch (type) {
        case kVelocityOffsetAxis:
        case kAccelerationAxis:
            // Read as unsigned, so a stored -1 becomes a huge number and fails the same test.
            if (LoadField<std::uint32_t>(value + 4) > 2)
                Fail(offset, "an axis other than 0, 1 or 2");
            break;
        case kBeamColourChannel:
            if (LoadField<std::uint32_t>(value + 4) > 3 || LoadField<std::uint32_t>(value + 8) > 3)
                Fail(offset, "a colour-channel mode or channel above 3");
            break;
        case kEffectReference: {
            const std::int32_t index = LoadField<std::int32_t>(value + 16);
            // -1 passes without naming an effect; with 5 effects, 0 to 4 pass too.
            if (index < -1 || (index >= 0 && std::uint32_t(index) >= m_source.effectCount))
                Fail(offset,
                     "a reference to effect " + std::to_string(index) + " of " + std::to_string(m_source.effectCount));
            break;
        }
        default:
            break;
        }
    }

    void Need(std::size_t offset, std::uint64_t bytes, const char* what)
    {
        // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, 4 at
        // offset 96 fit and 5 do not.
        if (offset > m_source.size || bytes > m_source.size - offset)
            Fail(offset, std::string(what) + " runs past the end of the bank");
    }

    [[noreturn]] void Fail(std::size_t offset, const std::string& fault)
    {
        FailBank(m_source.bankName, m_where + ", value at byte " + std::to_string(offset) + ": " + fault);
    }

    // Held by reference, so both arguments must outlive the checker.
    const PropertyValueSource& m_source;
    const std::string& m_where;
};

}  // namespace

std::uint32_t CheckPropertyValue(const PropertyValueSource& source, std::size_t offset, ValueKind expected,
                                 const std::string& where)
{
    return ValueChecker(source, where).Check(offset, expected);
}

void FailBank(const char* bankName, const std::string& fault)
{
    ThrowString("Particle bank \"" + std::string(bankName != nullptr ? bankName : "") + "\": " + fault);
}

}  // namespace Ostrel
