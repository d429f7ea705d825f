/*
 * Rejects bank definitions that break the limits or links the particle system relies on.
 * CheckEmitterDefinition looks at one definition: it reads the kind word and hands over to that
 * kind's check, which makes sure of the size before it reads fields. CheckEffectGraph then looks
 * across effects for cycles, for too many emitters and for sub-effects inside sub-effects. It uses
 * effect indices without a range check of its own, so the definitions should have passed the first
 * check. The first fault found ends either check through FailBank.
 */
#include "ParticleSystem/EffectFile/EffectDefinitionCheck.h"

#include <algorithm>
#include <vector>

#include "ParticleSystem/EffectFile/EmitterDefinition.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"

namespace Ostrel {

using namespace ParticleBank;

namespace {

// Holds the source and the label by reference, so it must not outlive them. Int and Word read
// without a bounds check: a call to Need has to cover the field first.
class DefinitionChecker {
public:
    DefinitionChecker(const PropertyValueSource& source, std::size_t offset, const std::string& what)
        : m_source(source),
          m_offset(offset),
          m_definition(source.data + offset),
          m_what(what)
    {
    }

    [[noreturn]] void Fail(const std::string& fault) const { FailBank(m_source.bankName, m_what + ": " + fault); }

    void Need(std::uint64_t bytes) const
    {
        // The offset is tested first because the unsigned subtraction would wrap if it lay past
        // the end. With a size of 100 and an offset of 96, 4 bytes pass and 5 fail.
        if (m_offset > m_source.size || bytes > m_source.size - m_offset)
            Fail("its emitter definition runs past the end of the bank");
    }

    std::int32_t Int(std::uint32_t field) const { return LoadField<std::int32_t>(m_definition + field); }
    std::uint32_t Word(std::uint32_t field) const { return LoadField<std::uint32_t>(m_definition + field); }

    void Index(std::uint32_t field, std::uint32_t count, const char* what) const
    {
        const std::int32_t index = Int(field);
        // With a count of 3, -1 to 2 pass; with a count of 0 only -1 does.
        if (index < -1 || (index >= 0 && std::uint32_t(index) >= count))
            Fail(std::string(what) + " " + std::to_string(index) + " is not -1 or below " + std::to_string(count));
    }

    // Property records from `first`: `fixed` of the given kinds, then modules up to a type-0 record.
    void Records(std::uint32_t first, const ValueKind* kinds, std::uint32_t fixed) const
    {
        // Records vary in size, so each one's start is known only from the size returned for the
        // one before.
        std::size_t at = m_offset + first;
        for (std::uint32_t i = 0; i < fixed; ++i)
            at += CheckPropertyValue(m_source, at, kinds[i], m_what + ", property P" + std::to_string(i));
        for (std::uint32_t module = 0;; ++module) {
            if (at > m_source.size || m_source.size - at < 4)
                Fail("its module list runs past the end of the bank");
            // The end is looked for before the limit, so a full list of kMaxModules modules still
            // passes when a type-0 record follows.
            if (TypeOf(m_source.data + at) == kValueNone)
                return;
            if (module == kMaxModules)
                Fail("it has more than 31 modules");
            at += CheckPropertyValue(m_source, at, ValueKind::Composite, m_what + ", module " + std::to_string(module));
        }
    }

    // Every batch costs its update work, whether it spawns or not.
    void EmissionBatches(const char* kind) const
    {
        if (Word(kEmissionBatches) > kMaxEmissionBatches)
            Fail(std::string("a ") + kind + " of more than " + std::to_string(kMaxEmissionBatches) + " batches");
    }

    void Ray() const { Need(kRaySize); }

    void Fan() const
    {
        Need(kFanSize);
        Index(kSubEffect, m_source.effectCount, "its sub-effect");
        EmissionBatches("fan");
    }

    void Burst() const
    {
        Need(kBurstSize);
        Index(kSubEffect, m_source.effectCount, "its sub-effect");
        const std::uint32_t batches = Word(kBurstBatches);
        // Zero batches skip the division. It drops the remainder: 2001 particles in 2 batches
        // count as 1000 each and pass, 2002 count as 1001 and fail.
        if (batches != 0 && Word(kBurstCount) / batches > kMaxBatchParticles)
            Fail("a burst batch of more than 1000 particles");
    }

    void Region() const
    {
        Need(kRegionRecords);
        Index(kSubEffect, m_source.effectCount, "its sub-effect");
        EmissionBatches("region");
        using K = ValueKind;
        // In file order, as Records checks the i-th record against the i-th kind.
        static constexpr ValueKind kinds[kRegionPropertyCount] = {K::Vector, K::Vector, K::Vector, K::Vector,
                                                                  K::Vector, K::Scalar, K::Scalar, K::Composite,
                                                                  K::Scalar, K::Scalar, K::Scalar, K::Scalar};
        Records(kRegionRecords, kinds, kRegionPropertyCount);
    }

    void Beam(int rendererCount) const
    {
        Need(kBeamRecords);
        Index(kBeamRenderer, std::uint32_t(rendererCount), "its renderer");
        const std::uint32_t points = Word(kBeamPoints), beams = Word(kBeamCount);
        // Has to come before the segment count, where 0 points would wrap points - 1 to a huge
        // number.
        if (points < 2 || beams < 1)
            Fail("a beam needs at least 2 points and 1 beam");
        // Multiplied in 64 bits so that large counts cannot wrap below the limit. 5 points and 3
        // beams make 4 * 3 = 12 segments.
        if (std::uint64_t(points - 1) * beams > kMaxMeshQuads)
            Fail("its beams have more than " + std::to_string(kMaxMeshQuads) + " segments");
        Records(kBeamRecords, nullptr, 0);
    }

    void Combo() const
    {
        Need(kComboSize);
        if (Word(kComboForm) == 0)
            Fail("a combo whose children are not named by effect index");
        for (std::uint32_t slot = 0; slot < kComboSlotCount; ++slot) {
            const std::uint32_t field = kComboSlots + slot * kComboSlotSize;
            Index(field, m_source.effectCount, "its child");
            // An effect of -1 means an empty slot only while the next word is 0; the combo's
            // reader would take any other such slot as a child.
            if (Int(field) == -1 && Word(field + 4) != 0)
                Fail("child slot " + std::to_string(slot) + " is in use but names no effect");
        }
    }

private:
    const PropertyValueSource& m_source;
    std::size_t m_offset;
    const std::uint8_t* m_definition;
    const std::string& m_what;
};

std::string EffectLabel(const ParticleEffectFile& file, int index)
{
    return "effect " + std::to_string(index) + " (\"" + file.EffectName(index) + "\")";
}

}  // namespace

void CheckEmitterDefinition(const PropertyValueSource& source, std::size_t offset, int rendererCount,
                            const std::string& what)
{
    const DefinitionChecker definition(source, offset, what);
    // Covers the kind word alone; the full size is known only once the kind is.
    definition.Need(4);
    switch (const std::uint32_t kind = definition.Word(0)) {
    case kRay:
        return definition.Ray();
    case kFan:
        return definition.Fan();
    case kBurst:
        return definition.Burst();
    case kRegion:
        return definition.Region();
    case kBeam:
        return definition.Beam(rendererCount);
    case kCombo:
        return definition.Combo();
    default:
        definition.Fail("unknown emitter kind " + std::to_string(kind));
    }
}

void CheckEffectGraph(const ParticleEffectFile& file, const char* name)
{
    const int count = file.EffectCount();
    std::vector<std::vector<int>> children(count);
    for (int i = 0; i < count; ++i)
        children[i] = ChildEffects(file.EffectEmitterDefinition(i));

    // Depth-first over every effect, with the emitters an instance creates counted on the way out.
    enum State : std::uint8_t { Unseen, Open, Done };
    std::vector<State> state(count, Unseen);
    std::vector<std::uint32_t> emitters(count, 0);
    std::vector<bool> templateSafe(count, false);
    struct Step {
        int effect;
        std::size_t next;
    };
    // The walk keeps its own stack, so deep nesting does not use up the call stack.
    std::vector<Step> path;
    for (int root = 0; root < count; ++root) {
        if (state[root] != Unseen)
            continue;
        state[root] = Open;
        path.push_back({root, 0});
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next < children[step.effect].size()) {
                const int child = children[step.effect][step.next++];
                // Open effects are those on the current path, so meeting one again closes a cycle,
                // as in 0 to 1 to 0.
                if (state[child] == Open)
                    FailBank(name, EffectLabel(file, child) + " creates itself through its children");
                if (state[child] == Unseen) {
                    state[child] = Open;
                    // This can move the path's storage and leave step dangling, so step.next is
                    // advanced beforehand and step is not used again before the loop restarts.
                    path.push_back({child, 0});
                }
                continue;
            }
            // The effect's own emitter plus its children's totals, which are final by now. A combo
            // of two single emitters makes 3, and a combo of two of those makes 7. The limit is
            // tested before the sum is narrowed to 32 bits.
            std::uint64_t total = 1;
            for (int child : children[step.effect])
                total += emitters[child];
            if (total > kMaxEffectEmitters)
                FailBank(name, EffectLabel(file, step.effect) + " creates more than " +
                                   std::to_string(kMaxEffectEmitters) + " emitters");
            emitters[step.effect] = std::uint32_t(total);
            const std::uint8_t* definition = file.EffectEmitterDefinition(step.effect);
            // Stays true when the effect names no sub-effect and, for a combo, none of its
            // children's flags is false; nested combos are covered because children are finished
            // first.
            bool safe = SubEffectIndex(definition) == -1;
            if (EmitterKindOf(definition) == kCombo)
                for (int child : children[step.effect])
                    safe = safe && templateSafe[child];
            templateSafe[step.effect] = safe;
            state[step.effect] = Done;
            path.pop_back();
        }
    }

    // Particles copy a sub-effect template with its combo children but resolve no sub-effect.
    for (int i = 0; i < count; ++i) {
        // Runs after the walk, when the flag of each effect has been set.
        const int sub = SubEffectIndex(file.EffectEmitterDefinition(i));
        if (sub != -1 && !templateSafe[sub])
            FailBank(name, EffectLabel(file, sub) + ", the sub-effect of " + EffectLabel(file, i) +
                               ", names a sub-effect of its own or in a child");
    }
}

}  // namespace Ostrel
