#pragma once
// The game's makers (see register_entity_factories.h): what the adapters call that exists. An
// entity class joins the game by listing its create function here, one line, for example
// `static constexpr auto make_rigid = &tal::make_rigid;`, next to the helpers its adapter needs.

#include <boost/shared_ptr.hpp>

#include "entities/checkpoint/checkpoint.h"
#include "entities/rigid/rigid.h"
#include "entities/trigger_zone/trigger_zone.h"
#include "services/sound/sound_engine.h"
#include "world/entity_data/node_properties.h"
#include "world/entity_factory/entity_factory.h"
#include "world/factory_adapters/register_entity_factories.h"
#include "world/level_particles/particle_system.h"

namespace tal {

struct game_makers {
    static void report_bad_property(const Ostrel::EntityData& node, const char* name)
    {
        tal::report_bad_property(node, name);
    }
    static boost::shared_ptr<particle_emitter> make_particle_emitter(const boost::shared_ptr<particle_system>& system,
                                                                     const char* effect_name)
    {
        return tal::make_particle_emitter(system, effect_name);
    }
    static constexpr auto play_sound = &tal::play_sound;
    static constexpr auto count_parent_nodes = &tal::count_parent_nodes;
    static constexpr auto make_checkpoint = &tal::make_checkpoint;
    static constexpr auto make_trigger_zone = &tal::make_trigger_zone;
    static constexpr auto make_rigid = &tal::make_rigid;
};

template <class Factory>
void register_entity_factories(Factory& factory)
{
    static game_makers makers;
    register_entity_factories(factory, makers);
}

}  // namespace tal
