/*
 * Validates a particle bank once, then serves pointers straight into its bytes. Open reads the
 * counts and tables from the header, checks renderers, then particle definitions with their
 * property blocks, then effects, and finally the graph between effects. A fault leaves through
 * BankChecker::Fail, so no partly checked object is returned. The accessors repeat the table
 * lookup without any test, so they rely on Open having succeeded.
 */
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ParticleSystem/EffectFile/EffectDefinitionCheck.h"
#include "ParticleSystem/EffectFile/ParticleBankLayout.h"
#include "ParticleSystem/Module/PropertyValueCheck.h"

namespace Ostrel {

using namespace ParticleBank;

namespace {

// Bounds and range tests over the raw bytes. Fail does not return, so code after a call may rely
// on what that call tested. The data and name pointers are borrowed and must outlive the checker.
class BankChecker {
public:
    BankChecker(const std::uint8_t* data, std::size_t size, const char* name) : m_data(data), m_size(size), m_name(name)
    {
    }

    [[noreturn]] void Fail(const std::string& fault) const { FailBank(m_name, fault); }

    void Need(std::uint64_t offset, std::uint64_t bytes, const std::string& what) const
    {
        // Comparing against the space left avoids the sum of offset and bytes, which could wrap.
        // In a 100-byte bank, 8 bytes at offset 96 pass the first test and fail the second, as 8 >
        // 4. The first test also keeps the subtraction from going below zero.
        if (offset > m_size || bytes > m_size - offset)
            Fail(what + " runs past the end of the bank");
    }

    int Count(std::uint32_t field, const char* what) const
    {
        // Reads without a bounds test, so the header must have been required first.
        const std::int32_t count = LoadField<std::int32_t>(m_data + field);
        if (count < 0)
            Fail(std::string("the ") + what + " count is negative");
        return count;
    }

    // The table's offset, checked to hold `count` entries.
    std::uint32_t Table(std::uint32_t field, int count, const char* what) const
    {
        const std::uint32_t offset = LoadField<std::uint32_t>(m_data + field);
        // An empty table may have any offset, as no entry is read through it. The count is widened
        // before the multiplication: 536870912 entries need 4294967296 bytes, which would wrap to
        // 0 in 32 bits.
        if (count > 0)
            Need(offset, std::uint64_t(count) * 8, std::string("the ") + what + " table");
        return offset;
    }

    // The record offset of table entry `index`, checked to hold `bytes`.
    std::uint32_t Record(std::uint32_t table, int index, std::uint64_t bytes, const std::string& what) const
    {
        // Expects a table that passed Table and an index below its count. Entry 3 of a table at 56
        // is read from byte 80.
        const std::uint32_t offset = LoadField<std::uint32_t>(m_data + table + 8 * std::size_t(index));
        Need(offset, bytes, what);
        return offset;
    }

    void Name(std::uint32_t offset, std::uint32_t size, const std::string& what) const
    {
        // The search covers `size` bytes from the offset, so the record must have passed Record
        // first. The terminator has to lie within them, which leaves 31 characters for a 32-byte
        // name.
        if (std::memchr(m_data + offset, 0, size) == nullptr)
            Fail(what + " has a name of " + std::to_string(size) + " bytes or more");
    }

    void Index(std::int32_t index, int count, const std::string& what) const
    {
        // With a count of 0, -1 is the one value that passes.
        if (index < -1 || index >= count)
            Fail(what + " " + std::to_string(index) + " is not -1 or below " + std::to_string(count));
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    const char* m_name;
};

std::string Label(const char* what, int index)
{
    return std::string(what) + " " + std::to_string(index);
}

void CheckPropertyBlock(const BankChecker& bank, const std::uint8_t* block, const std::string& what)
{
    if (LoadField<std::uint32_t>(block) > kMaxAxisCode)
        bank.Fail(what + " has an axis code above 7");
    // Curve 0 comes from the initialiser and the loops fill the other eleven. An entry's curve
    // follows its minimum and maximum, hence the 8: entry 0 has it at 412, entry 6 at 2788. Curve
    // 11 starts at 4348 and ends at 4736, exactly the block size.
    std::uint32_t curves[12] = {kBlockCurve0};
    for (std::uint32_t entry = 0; entry < 7; ++entry)
        curves[1 + entry] = kBlockEntries + entry * kBlockEntrySize + 8;
    for (std::uint32_t curve = 0; curve < 4; ++curve)
        curves[8 + curve] = kBlockCurves8 + curve * kCurveSize;
    // A curve starts with its key count; that and 8 keys of 48 bytes make up the 388 bytes of a
    // curve.
    for (std::uint32_t offset : curves)
        if (LoadField<std::uint32_t>(block + offset) > kMaxCurveKeys)
            bank.Fail(what + " has a curve of more than 8 keys");
}

// Needs the whole quad payload inside the bank, so Open calls it after requiring that size. Rows
// and columns are neighbouring bytes, at 98 and 99 for the first atlas and 206 and 207 for the
// second.
void CheckRendererPayload(const BankChecker& bank, const std::uint8_t* record, const std::string& what)
{
    const std::uint8_t* payload = record + kRendererPayload;
    for (std::uint32_t path : {kFirstTexturePath, kSecondTexturePath})
        if (std::memchr(payload + path, 0, kTexturePathSize) == nullptr)
            bank.Fail(what + " has a texture path of 64 bytes or more");
    for (std::uint32_t atlas : {kAtlasRows, kSecondAtlasRows})
        if (payload[atlas] == 0 || payload[atlas + 1] == 0)
            bank.Fail(what + " has an atlas without rows or columns");
}

}  // namespace

// Copies field by field because the offsets in the bank differ from the struct's own layout. All
// 44 bytes must be readable, as drag occupies the last four.
ParticleHeaderFields ReadParticleHeader(const std::uint8_t* header)
{
    ParticleHeaderFields fields;
    fields.subEffectFlag = LoadField<std::uint16_t>(header + 2);
    fields.gravityFlag = header[4];
    fields.lifeFromRecordFlag = LoadField<std::uint16_t>(header + 6);
    fields.capacity = LoadField<std::uint32_t>(header + 12);
    fields.arrayFlags = LoadField<std::uint32_t>(header + 16);
    fields.acceleration = {LoadField<float>(header + 20), LoadField<float>(header + 24), LoadField<float>(header + 28)};
    fields.stepLimitDivisor = LoadField<float>(header + 32);
    fields.stepLimitNumerator = LoadField<float>(header + 36);
    fields.drag = LoadField<float>(header + 40);
    return fields;
}

ParticleEffectFile ParticleEffectFile::Open(const void* data, std::size_t size, const char* name)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const BankChecker bank(bytes, size, name);
    // Must come first: the count and table reads below do no bounds test on the header.
    bank.Need(0, kHeaderSize, "the header");

    ParticleEffectFile file;
    file.m_data = bytes;
    file.m_size = size;
    file.m_particleCount = bank.Count(kParticleCount, "particle-definition");
    file.m_rendererCount = bank.Count(kRendererCount, "renderer-definition");
    file.m_effectCount = bank.Count(kEffectCount, "effect");
    file.m_particleTable = bank.Table(kParticleTable, file.m_particleCount, "particle-definition");
    file.m_propertyTable = bank.Table(kPropertyTable, file.m_particleCount, "property-block");
    file.m_rendererTable = bank.Table(kRendererTable, file.m_rendererCount, "renderer-definition");
    file.m_effectTable = bank.Table(kEffectTable, file.m_effectCount, "effect");

    for (int i = 0; i < file.m_rendererCount; ++i) {
        const std::string what = Label("renderer definition", i);
        // Asks for the name and type alone at first, so an unknown type is reported as such and
        // not as a record that is too short. The full payload is required once the type is known.
        const std::uint32_t offset = bank.Record(file.m_rendererTable, i, kRendererPayload + 4, what);
        bank.Name(offset, kNameSize, what);
        const std::uint32_t type = LoadField<std::uint32_t>(bytes + offset + kRendererPayload);
        if (type != kQuadRendererType)
            bank.Fail(what + " has the unknown renderer type " + std::to_string(type));
        bank.Need(offset, kRendererPayload + kQuadPayloadSize, what);
        CheckRendererPayload(bank, bytes + offset, what);
    }

    // Running totals per renderer, summed over the particle definitions that name it.
    std::vector<std::uint32_t> rendererQuads(file.m_rendererCount);
    std::vector<std::uint32_t> rendererUsers(file.m_rendererCount);
    for (int i = 0; i < file.m_particleCount; ++i) {
        const std::string what = Label("particle definition", i);
        const std::uint32_t offset = bank.Record(file.m_particleTable, i, kParticleDefinitionSize, what);
        bank.Name(offset, kNameSize, what);
        const ParticleHeaderFields header = ReadParticleHeader(bytes + offset + kParticleHeader);
        // Extra flags are accepted; a missing required one fails.
        if ((header.arrayFlags & kRequiredArrayFlags) != kRequiredArrayFlags)
            bank.Fail(what + " lacks particle arrays every pool needs (flags 0x14d)");
        if (header.capacity > kMaxPoolParticles)
            bank.Fail(what + " holds more than " + std::to_string(kMaxPoolParticles) + " particles");
        const std::int32_t renderer = LoadField<std::int32_t>(bytes + offset + kParticleRendererIndex);
        bank.Index(renderer, file.m_rendererCount, what + ": renderer");
        if (renderer >= 0) {
            // The total is tested after each addition and a capacity is at most 10922, so the sum
            // stays at or below 21844 and cannot wrap.
            rendererQuads[renderer] += header.capacity;
            if (rendererQuads[renderer] > kMaxMeshQuads)
                bank.Fail(Label("renderer definition", renderer) + " draws more than " + std::to_string(kMaxMeshQuads) +
                          " particles at once");
            if (++rendererUsers[renderer] > kMaxRendererSlots)
                bank.Fail(Label("renderer definition", renderer) + " is named by more than 8 particle definitions");
        }

        const std::string block = Label("property block", i);
        const std::uint32_t blockOffset = bank.Record(file.m_propertyTable, i, kPropertyBlockSize, block);
        CheckPropertyBlock(bank, bytes + blockOffset, block);
    }

    const PropertyValueSource source = {bytes, size, name, std::uint32_t(file.m_effectCount)};
    for (int i = 0; i < file.m_effectCount; ++i) {
        const std::string what = Label("effect", i);
        // Covers the name, the particle index and the kind code. The rest of the emitter's size
        // depends on its kind, so CheckEmitterDefinition tests it.
        const std::uint32_t offset = bank.Record(file.m_effectTable, i, kEffectEmitter + 4, what);
        bank.Name(offset, kNameSize, what);
        // Building this string reads up to the terminator, so Name has to run before it.
        const std::string named = what + " (\"" + reinterpret_cast<const char*>(bytes + offset) + "\")";
        bank.Index(LoadField<std::int32_t>(bytes + offset + kEffectParticleIndex), file.m_particleCount,
                   named + ": particle definition");
        CheckEmitterDefinition(source, offset + kEffectEmitter, file.m_rendererCount, named);
    }
    // Runs last because it follows references from one effect to another, so each definition must
    // have passed its own check.
    CheckEffectGraph(file, name);
    return file;
}

// The shared lookup behind the accessors. It tests neither index nor offset, and the pointer is
// valid as long as the bank's bytes are.
const std::uint8_t* ParticleEffectFile::Record(std::uint32_t table, int index) const
{
    return m_data + LoadField<std::uint32_t>(m_data + table + 8 * std::size_t(index));
}

const std::uint8_t* ParticleEffectFile::ParticleDefinitionRecord(int index) const
{
    return Record(m_particleTable, index);
}

const char* ParticleEffectFile::ParticleDefinitionName(int index) const
{
    // The name is the record's first field, so the record pointer serves as the string; Open has
    // verified its terminator.
    return reinterpret_cast<const char*>(ParticleDefinitionRecord(index));
}

int ParticleEffectFile::ParticleRendererIndex(int index) const
{
    // Test for -1 before passing the result to RendererPayload or RendererName, which would read
    // ahead of the table.
    return LoadField<std::int32_t>(ParticleDefinitionRecord(index) + kParticleRendererIndex);
}

const std::uint8_t* ParticleEffectFile::ParticleHeader(int index) const
{
    return ParticleDefinitionRecord(index) + kParticleHeader;
}

const std::uint8_t* ParticleEffectFile::PropertyBlock(int index) const
{
    // Takes a particle definition's index, as Open sizes both tables by the same count.
    return Record(m_propertyTable, index);
}

const std::uint8_t* ParticleEffectFile::RendererDefinitionRecord(int index) const
{
    return Record(m_rendererTable, index);
}

const char* ParticleEffectFile::RendererName(int index) const
{
    return reinterpret_cast<const char*>(RendererDefinitionRecord(index));
}

const std::uint8_t* ParticleEffectFile::RendererPayload(int index) const
{
    return RendererDefinitionRecord(index) + kRendererPayload;
}

const std::uint8_t* ParticleEffectFile::EffectDefinitionRecord(int index) const
{
    return Record(m_effectTable, index);
}

const char* ParticleEffectFile::EffectName(int index) const
{
    return reinterpret_cast<const char*>(EffectDefinitionRecord(index));
}

int ParticleEffectFile::EffectParticleIndex(int index) const
{
    return LoadField<std::int32_t>(EffectDefinitionRecord(index) + kEffectParticleIndex);
}

const std::uint8_t* ParticleEffectFile::EffectEmitterDefinition(int index) const
{
    // The definition has no stored length here; readers such as PropertyRecords find its end from
    // the kind and the records.
    return EffectDefinitionRecord(index) + kEffectEmitter;
}

}  // namespace Ostrel
