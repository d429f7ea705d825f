/*
 * Throws coins outward from a point, each through launch_one, which places it, varies its speed,
 * creates it and hands it to the caller's function. scatter_coins launches the special pickups
 * first, moving the start of the angle range past each, then gives the rest of the range and count
 * to launch_coins for plain coins.
 */
#include "entities/coins/loot.h"

#include <cmath>

#include "Win/Hash/Random.h"
#include "entities/coins/launched_coin.h"
#include "player/pickups/pickup_space.h"
#include "services/sound/sound_engine.h"
#include "world/level_names/pickup_kinds.h"

namespace tal {

namespace {

constexpr float horizontal_speed = 2.0f;
constexpr float vertical_speed = 10.0f;
constexpr float launch_offset = 0.25f;

// Holds references only, so it must not outlive the arguments of the call that fills it.
struct launch_setting {
    const boost::shared_ptr<pickup_space>& pickups;
    const Ostrel::Reference<Ostrel::ProcessSpace>& clock;
    const Ostrel::Reference<Ostrel::Solid::Space3>& body_space;
    const Ostrel::Matrix<1, 3, float>& centre;
    const coin_add_function& add;
};

// Start offset and horizontal velocity share the angle, so the coin flies away from the centre:
// angle 0 starts it 0.25 along x with velocity (2, 10, 0) before the jitter.
void launch_one(const launch_setting& at, const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const Ostrel::Matrix<1, 3, float> start{at.centre.x + launch_offset * c, at.centre.y,
                                            at.centre.z + launch_offset * s};
    const Ostrel::Matrix<1, 3, float> velocity =
        jitter_speed({horizontal_speed * c, vertical_speed, horizontal_speed * s});
    at.add(make_launched_coin(kind, model, at.pickups, at.clock, at.body_space, start, velocity));
}

// Health 79 gives 3, 80 gives 1, and 100 or more gives none.
int fruit_for(float health)
{
    if (health < 80.0f)
        return 3;
    return health < 100.0f ? 1 : 0;
}

}  // namespace

const char* const fruit_models[7] = {"Apple.model",     "Banana.model",     "Blueberry.model", "Cherry.model",
                                     "Pineapple.model", "Strawberry.model", "Watermelon.model"};

// Scaling keeps the direction. For (2, 10, 0) the length is about 10.2, so the result lies between
// about 7.2 and 13.2. The velocity must not be zero, as its length is the divisor.
Ostrel::Matrix<1, 3, float> jitter_speed(const Ostrel::Matrix<1, 3, float>& velocity)
{
    const float length = Ostrel::Length(velocity);
    const float speed = length + float(Ostrel::Random()) * 6.0f / 32767.0f - 3.0f;
    return velocity * (speed / length);
}

void launch_coins(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                  const boost::shared_ptr<pickup_space>& pickups, const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                  const Ostrel::Reference<Ostrel::Solid::Space3>& body_space, const Ostrel::Matrix<1, 3, float>& centre,
                  int count, const std::pair<float, float>& range, const coin_add_function& add)
{
    // Also keeps the step below from dividing by zero.
    if (count <= 0)
        return;
    const launch_setting at{pickups, clock, body_space, centre, add};
    const float step = (range.second - range.first) / float(count);
    float angle = range.first;
    for (int i = 0; i < count; ++i) {
        launch_one(at, kind, model, angle);
        angle += step;
    }
}

void scatter_coins(const boost::weak_ptr<const target>& target, const boost::shared_ptr<pickup_space>& pickups,
                   const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                   const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                   const Ostrel::Matrix<1, 3, float>& position, int count, std::pair<float, float> range,
                   const coin_add_function& add)
{
    // Checked first, so an empty add fails even when there would be nothing to launch.
    if (add.empty())
        throw boost::bad_function_call();
    const launch_setting at{pickups, clock, body_space, position, add};
    if (const boost::shared_ptr<const tal::target> locked = lock_live_target(target)) {
        const int fruit = fruit_for(locked->health());
        // Fruit comes on top of count, while gold and platinum each replace a plain coin. With
        // health 50, count 5 and range 0 to 8 the step is 1: fruit at 0, 1 and 2, a gold coin at
        // 3, and four plain coins from 4.
        const float step = (range.second - range.first) / float(fruit + count);
        for (int i = 0; i < fruit; ++i) {
            launch_one(at, pickup_kind::health, Ostrel::Model::GetByName(fruit_models[Ostrel::Random() % 7], 0),
                       range.first);
            range.first += step;
        }
        // Half of the draws from 0 to 32767 pass. With no count left the draw is skipped, which
        // also shifts later results of a seeded run.
        if (count > 0 && float(Ostrel::Random()) < 16383.5f) {
            launch_one(at, pickup_kind::gold_coin, Ostrel::Model::GetByName("Coin_Gold.model", 0), range.first);
            --count;
            range.first += step;
        }
        // Draws 0 to 327 pass, about one in a hundred. A single coin that turned gold leaves no
        // count for platinum.
        if (count > 0 && float(Ostrel::Random()) < 327.67f) {
            launch_one(at, pickup_kind::platinum_coin, Ostrel::Model::GetByName("Coin_Plat.model", 0), range.first);
            --count;
            range.first += step;
        }
    }
    // range.first now lies past the specials, so the plain coins continue at the same step.
    launch_coins(pickup_kind::coin, Ostrel::Model::GetByName("Coin.model", 0), pickups, clock, body_space, position,
                 count, range, add);
    play_sound(pickups->sounds().get(), "SFX_Coin_Scatter.wave");
}

}  // namespace tal
