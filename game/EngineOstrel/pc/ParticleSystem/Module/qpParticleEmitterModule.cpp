/*
 * Measures, initialises, copies and flattens property values by walking the layout table: first a
 * value's header with its keys, then its sub-values by recursion. The writers expect a destination
 * that is already large enough, so a caller measures first and writes second. PropertyValue holds
 * the result as a pointer either into bank bytes or into an array of its own, and also owns the
 * emitter made from an effect reference. ReadPropertyValue steps a cursor through consecutive
 * headers and picks between these forms.
 */
#include "ParticleSystem/Module/qpParticleEmitterModule.h"

#include <cstring>
#include <utility>

namespace Ostrel {
namespace {

// Adds up the sizes InitPropertyValue will write. The default sub-values are constants without
// sub-values, so the recursion ends one level down. A cylinder takes 24 + 3 x 8 + 16 = 64 bytes.
std::uint32_t DefaultTotalSize(std::uint32_t type)
{
    if (type >= kPropertyTypeCount)
        return 4;
    const PropertyLayout& layout = LayoutOf(type);
    std::uint32_t size = layout.headerSize;
    for (int i = 0; i < layout.subValueCount; ++i)
        size += DefaultTotalSize(layout.subValues[i].defaultType);
    return size;
}

// A null on either side counts as a mismatch, so callers need no null test before following the
// pattern.
bool SameType(const std::uint8_t* a, const std::uint8_t* b)
{
    return a != nullptr && b != nullptr && TypeOf(a) == TypeOf(b);
}

// The offset counts from the field itself, not from the start of the value, so a contiguous block
// stays valid when moved whole.
void WriteOffset(std::uint8_t* field, const std::uint8_t* target)
{
    StoreField<std::int32_t>(field, static_cast<std::int32_t>(target - field));
}

// Copies the value to `out` and returns the bytes written.
std::uint32_t CopyInto(const std::uint8_t* source, const std::uint8_t* pattern, std::uint8_t* out, bool convert,
                       bool& reset)
{
    const std::uint32_t type = TypeOf(source);
    const std::uint32_t patternType = pattern != nullptr ? TypeOf(pattern) : kValueNone;
    // On a mismatch the default is written complete with its sub-values, so the source's own
    // sub-values are not visited. A source of type 0 without a pattern matches and is copied.
    if (convert && type != patternType) {
        reset = true;
        return InitPropertyValue(out, type);
    }
    const std::uint32_t header = PropertyValueSize(source, type);
    std::memcpy(out, source, header);
    std::uint32_t written = header;
    if (type >= kPropertyTypeCount)
        return written;
    const PropertyLayout& layout = LayoutOf(type);
    for (int i = 0; i < layout.subValueCount; ++i) {
        const std::uint32_t field = layout.subValues[i].field;
        // With convert set, the test above has already made both types equal, so the pattern has
        // an offset field at the same place.
        const std::uint8_t* subPattern = pattern != nullptr ? SubValue(pattern, field) : nullptr;
        // The header was copied with the source's offsets, which are wrong here because the
        // sub-values are repacked. For a box of two vector constants they land at 16 and 32, so
        // the fields at 8 and 12 get 8 and 20.
        WriteOffset(out + field, out + written);
        written += CopyInto(SubValue(source, field), subPattern, out + written, convert, reset);
    }
    return written;
}

}  // namespace

// The type is passed separately because the value may be null. A linear pair with 2 and 3 keys
// takes 16 + 5 x 8 = 56 bytes.
std::uint32_t PropertyValueSize(const std::uint8_t* value, std::uint32_t type)
{
    if (type >= kPropertyTypeCount)
        return 4;
    const PropertyLayout& layout = LayoutOf(type);
    std::uint32_t size = layout.headerSize;
    if (value != nullptr)
        for (int curve = 0; curve < layout.curveCount; ++curve)
            size += LoadField<std::uint32_t>(value + 8 + 4 * curve) * layout.keySize;
    return size;
}

std::uint32_t PropertyValueTotalSize(const std::uint8_t* value, std::uint32_t type, const std::uint8_t* pattern)
{
    if (value == nullptr)
        return DefaultTotalSize(type);
    std::uint32_t size = PropertyValueSize(value, type);
    if (type >= kPropertyTypeCount)
        return size;
    const PropertyLayout& layout = LayoutOf(type);
    // The slots come from the value's layout, so the pattern's offsets can be followed only if its
    // type is the same. Otherwise the sub-values count at their actual size.
    const bool matched = SameType(value, pattern);
    for (int i = 0; i < layout.subValueCount; ++i) {
        const std::uint32_t field = layout.subValues[i].field;
        const std::uint8_t* sub = SubValue(value, field);
        const std::uint32_t subType = TypeOf(sub);
        const std::uint8_t* subPattern = matched ? SubValue(pattern, field) : nullptr;
        // Mirrors the reset CopyInto makes for a sub-value of another type, which writes the
        // default layout and drops any keys.
        if (subPattern != nullptr && TypeOf(subPattern) != subType)
            size += DefaultTotalSize(subType);
        else
            size += PropertyValueTotalSize(sub, subType, subPattern);
    }
    return size;
}

std::uint32_t InitPropertyValue(std::uint8_t* memory, std::uint32_t type)
{
    StoreField<std::uint32_t>(memory, type);
    if (type >= kPropertyTypeCount)
        return 4;
    const PropertyLayout& layout = LayoutOf(type);
    // Clearing the header also sets the key counts to 0, so a default curve has no keys. For type
    // 0 the length is 0.
    std::memset(memory + 4, 0, layout.headerSize - 4);
    if (layout.curveCount != 0)
        StoreField<float>(memory + 4, 1.0f);
    switch (type) {
    case kColourConstant:
        std::memset(memory + 4, 0xFF, 4);
        break;
    case kColourRange:
        std::memset(memory + 4, 0xFF, 8);
        break;
    case kBeamColourChannel:
        StoreField<std::uint32_t>(memory + 8, 3);
        break;
    case kEffectReference:
        StoreField<std::int32_t>(memory + kEffectReferenceIndex, -1);
        break;
    default:
        break;
    }
    std::uint32_t written = layout.headerSize;
    for (int i = 0; i < layout.subValueCount; ++i) {
        const SubValueSlot& slot = layout.subValues[i];
        // The offset must be stored before written moves on. For an attractor the sub-values start
        // at 20, 36 and 44, giving offsets 12, 24 and 28 and a total of 52 bytes.
        WriteOffset(memory + slot.field, memory + written);
        written += InitPropertyValue(memory + written, slot.defaultType);
    }
    return written;
}

// The flag becomes true for a reset at any depth, not just for the outermost value.
bool CopyPropertyValue(const std::uint8_t* source, const std::uint8_t* pattern, std::uint8_t* destination, bool convert)
{
    bool reset = false;
    CopyInto(source, pattern, destination, convert, reset);
    return reset;
}

// Uses two cursors so that several values can have their headers side by side, as
// ReadPropertyValue expects, with the sub-values behind them. The caller must start end past the
// room for all those headers.
void FlattenPropertyValue(const std::uint8_t* value, std::uint8_t*& write, std::uint8_t*& end)
{
    const std::uint32_t type = TypeOf(value);
    const std::uint32_t header = PropertyValueSize(value, type);
    // Keeps the start of this header, since write moves past it before the offset fields are
    // patched.
    std::uint8_t* out = write;
    std::memcpy(out, value, header);
    write += header;
    if (type >= kPropertyTypeCount)
        return;
    const PropertyLayout& layout = LayoutOf(type);
    for (int i = 0; i < layout.subValueCount; ++i) {
        const std::uint32_t field = layout.subValues[i].field;
        const std::uint8_t* sub = SubValue(value, field);
        WriteOffset(out + field, end);
        std::uint8_t* subWrite = end;
        // Room for the sub-value's header and keys is claimed before recursing, so that its own
        // sub-values are appended behind it and not over it.
        end += PropertyValueSize(sub, TypeOf(sub));
        FlattenPropertyValue(sub, subWrite, end);
    }
}

// The raw pointers must be cleared in the source, or both objects would destroy the same emitter.
// Owned bytes keep their address when the unique_ptr moves, so m_bytes stays valid.
PropertyValue::PropertyValue(PropertyValue&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)),
      m_owned(std::move(other.m_owned)),
      m_emitter(std::exchange(other.m_emitter, nullptr)),
      m_destroy(std::exchange(other.m_destroy, nullptr))
{
}

PropertyValue& PropertyValue::operator=(PropertyValue&& other) noexcept
{
    // Without this test a self-move would destroy the emitter it is meant to keep.
    if (this != &other) {
        DestroyEmitter();
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_owned = std::move(other.m_owned);
        m_emitter = std::exchange(other.m_emitter, nullptr);
        m_destroy = std::exchange(other.m_destroy, nullptr);
    }
    return *this;
}

PropertyValue::~PropertyValue()
{
    DestroyEmitter();
}

PropertyValue PropertyValue::InBank(const std::uint8_t* value)
{
    PropertyValue result;
    result.m_bytes = value;
    return result;
}

PropertyValue PropertyValue::Default(std::uint32_t type)
{
    PropertyValue result;
    result.m_owned = std::make_unique<std::uint8_t[]>(DefaultTotalSize(type));
    InitPropertyValue(result.m_owned.get(), type);
    result.m_bytes = result.m_owned.get();
    return result;
}

PropertyValue PropertyValue::CopyOf(const std::uint8_t* value)
{
    PropertyValue result;
    result.m_owned = std::make_unique<std::uint8_t[]>(PropertyValueTotalSize(value, TypeOf(value)));
    // Without a pattern and with convert off nothing is reset, so the bytes written match the size
    // measured above.
    CopyPropertyValue(value, nullptr, result.m_owned.get(), false);
    result.m_bytes = result.m_owned.get();
    return result;
}

// The held emitter is destroyed first, so passing that same emitter again would leave a dangling
// pointer.
void PropertyValue::SetEffectReferenceEmitter(qpParticleEmitterBase* emitter, EmitterDestroy destroy)
{
    DestroyEmitter();
    m_emitter = emitter;
    m_destroy = destroy;
}

// Clears both pointers, so a repeated call does nothing. An emitter set without a destroy function
// is only let go.
void PropertyValue::DestroyEmitter()
{
    if (m_emitter != nullptr && m_destroy != nullptr)
        m_destroy(m_emitter);
    m_emitter = nullptr;
    m_destroy = nullptr;
}

PropertyValue ReadPropertyValue(const std::uint8_t*& read, bool makeDefault, bool& madeDefault)
{
    const std::uint32_t type = TypeOf(read);
    PropertyValue value;
    if (makeDefault && type != kValueNone) {
        value = PropertyValue::Default(type);
        // The flag is set but not cleared here, so one flag can gather the result of many reads;
        // the caller initialises it.
        madeDefault = true;
    } else if (type == kEffectReference) {
        value = PropertyValue::CopyOf(read);
    } else {
        value = PropertyValue::InBank(read);
    }
    // Advances by the size of the value in the bank even when a default replaced it. A linear
    // curve with 3 keys moves the cursor 36 bytes, though its default has only 12.
    read += PropertyValueSize(read, type);
    return value;
}

}  // namespace Ostrel
