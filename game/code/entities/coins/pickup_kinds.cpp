/*
 * Gives each pickup kind its sound and collect effect, and holds the spin arithmetic the coins
 * share. Sound and effect are both looked up through style_of, and a null entry means nothing is
 * played or spawned. The caller keeps the spin angle: random_spin starts it, next_spin advances it
 * and spin_basis turns it into a rotation.
 */
#include "entities/coins/pickup_kinds.h"

#include <cmath>

#include "Win/Hash/Random.h"
#include "services/sound/sound_engine.h"
#include "world/level_names/pickup_kinds.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

pickup_kind_style style_of(const re::name& kind)
{
    using namespace pickup_kind;
    // Entries refer to the kind names without copying them, so those must outlive the table.
    static const struct {
        const re::name& kind;
        pickup_kind_style style;
    } table[] = {
        {coin, {"SFX_Coin_Pickup.wave", "Full_Coin_Collect_Reg"}},
        {gold_coin, {"Pickup_gold_coin.wave", "Full_Coin_Collect_Gold"}},
        {platinum_coin, {"Pickup_platinum_coin.wave", "Full_Coin_Collect_Platinum"}},
        {health, {"Pickup_Health.wave", "Full_Collect_Health"}},
        {level_coin, {"Pickup_Final_Chest.wave", "Full_Coin_Collect_Reg"}},
        {hammer, {"Pickup_Weapon.wave", "Full_Coin_Collect_Reg"}},
        {umbrella, {"Pickup_Weapon.wave", "Full_Coin_Collect_Reg"}},
        {anvil4d, {"Pickup_Weapon.wave", "Full_Coin_Collect_Reg"}},
        {random_clothing, {"pickup_clothing.wave", "Full_Coin_Collect_Clothes"}},
    };
    for (const auto& entry : table)
        if (entry.kind == kind)
            return entry.style;
    return {};
}

bool refused_at_scale(const re::name& kind, float collector_scale)
{
    using namespace pickup_kind;
    // The limit itself is accepted: 0.79 is refused and 0.8 is not. Kinds other than these three
    // pass at every scale.
    return collector_scale < 0.8f && (kind == hammer || kind == umbrella || kind == anvil4d);
}

void play_pickup_sound(sound_engine* sounds, const re::name& kind)
{
    if (const char* wave = style_of(kind).sound)
        play_sound(sounds, wave);
}

void start_collect_effect(mortal& spawner, const boost::shared_ptr<particle_system>& particles, const re::name& kind,
                          const Ostrel::Matrix<1, 3, float>& position,
                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                          const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space)
{
    const char* effect = style_of(kind).effect;
    if (effect == nullptr)
        return;
    Ostrel::Xfm<3, float> placement;
    placement.Identity().t = {position.x, position.y + 0.3f, position.z};
    spawner.spawn(make_particle_emitter_effect(particles, effect, placement, process_space, visible_space));
}

// Advances per call, so the speed follows drawn frames rather than time: a turn takes about 90 of
// them. The wrap keeps the angle small, so the float step stays precise.
float next_spin(float angle)
{
    return std::fmod(angle + 0.07f, 6.28338f);
}

Ostrel::Matrix<3, 3, float> spin_basis(float angle)
{
    Ostrel::Matrix<3, 3, float> basis;
    return basis.YawRotation(angle);
}

// A draw of 0 gives 0 and 32767 gives a full turn.
float random_spin()
{
    return float(Ostrel::Random()) * 6.28318f / 32767.0f;
}

}  // namespace tal
