/*
 * Holds the particle library of a level and wraps each running effect in an object that can be
 * placed, stepped and drawn. The banks come first: the constructor registers the global ones,
 * select_level_particle_bank adds those of the scene, and load_banks loads them before an emitter
 * is made. Each emitter then keeps its system alive through a shared pointer and draws through a
 * callback held by its visible.
 */
#include "world/level_particles/particle_system.h"

#include <boost/make_shared.hpp>
#include <cstring>

namespace tal {

namespace {

// A fixed step for the library and the emitters alike: effects advance by calls, not by the clock,
// so 60 steps make one second of effect time.
constexpr float frame_seconds = 1.0f / 60.0f;

struct scene_banks {
    const char* scene;
    std::vector<const char*> banks;
};

const std::vector<scene_banks>& scene_bank_table()
{
    // Built on the first call and kept until the program ends, so the references to its rows that
    // level_particle_banks returns stay valid.
    static const std::vector<scene_banks> table = {
        {"Level_Mall_Boss.lvl.scene", {"fx_mall.pfb", "fx_Boss_Pizza_Oven.pfb"}},
        {"Level_Mall_01.lvl.scene", {"fx_mall.pfb", "fx_vexco_test.pfb"}},
        {"Level_Mall_02.lvl.scene", {"fx_mall.pfb"}},
        {"Level_VEXCO_Test_01.lvl.scene", {"fx_Vexco_Test.pfb"}},
        {"Level_VEXCO_Test_02.lvl.scene", {"fx_Vexco_Test.pfb"}},
        {"Level_VEXCO_Test_Boss.lvl.scene", {"fx_Boss_Giant_Robot.pfb"}},
        {"Level_CheeseMine_01.lvl.scene", {"Fx_Cheese_Mines.pfb", "Fx_Vexco_Test.pfb"}},
        {"Level_CheeseMine_02.lvl.scene", {"Fx_Cheese_Mines.pfb"}},
        {"Level_Area_91_01.lvl.scene", {"Fx_Area_91.pfb"}},
        {"Level_Area_91_02.lvl.scene", {"Fx_Area_91.pfb"}},
        {"Level_Area_91_Boss.lvl.scene", {"fx_Boss_Giant_Robot.pfb", "Fx_Area_91.pfb"}},
        {"Level_HoppelHouse_01.lvl.scene", {"Fx_mall.pfb"}},
        {"Level_HoppelHouse_02.lvl.scene", {"Fx_mall.pfb", "Fx_Cheese_Mines.pfb"}},
        {"Level_Graveyard_Boss.lvl.scene", {"fx_graveyard.pfb"}},
    };
    return table;
}

}  // namespace

particle_system::particle_system()
{
    for (const char* bank : global_particle_banks())
        add_bank(bank);
}

void particle_system::add_bank(const char* name)
{
    m_library.AddEffectFile(name);
}

void particle_system::load_banks()
{
    // The flag is set after the load, so an exception from the library leaves it false.
    m_library.LoadEffectFiles();
    m_banks_loaded = true;
}

void particle_system::update()
{
    m_library.Update(frame_seconds);
}

boost::shared_ptr<particle_system> make_particle_system()
{
    return boost::make_shared<particle_system>();
}

const std::vector<const char*>& global_particle_banks()
{
    static const std::vector<const char*> banks = {"fx_Global.pfb", "fx_enemy.pfb"};
    return banks;
}

const std::vector<const char*>& level_particle_banks(const char* scene_name)
{
    // Static because the function returns a reference; callers can loop over it without checking
    // for a missing scene.
    static const std::vector<const char*> none;
    for (const scene_banks& row : scene_bank_table())
        if (std::strcmp(row.scene, scene_name) == 0)
            return row.banks;
    return none;
}

// Call it between construction and load_banks. For "Level_Mall_01.lvl.scene" the banks registered
// are then fx_Global, fx_enemy, fx_mall and fx_vexco_test, in that order.
void select_level_particle_bank(particle_system& system, const char* scene_name)
{
    for (const char* bank : level_particle_banks(scene_name))
        system.add_bank(bank);
}

// The system must not be null. m_visible is built from m_transform and so has to stay declared
// after it; it also keeps this object's address for the draw callback, which a copy or a move
// would leave pointing at the old object.
particle_emitter::particle_emitter(const boost::shared_ptr<particle_system>& system, const char* effect_name)
    : m_system(system),
      m_emitter(system->library().CreateEffect(effect_name)),
      m_transform(Ostrel::Xfm<3, float>().Identity()),
      m_visible(nullptr, m_transform, bounding_radius, {this, &particle_emitter::draw_visible})
{
}

// The library's emitter goes before the system it came from can.
particle_emitter::~particle_emitter()
{
    m_emitter.reset();
}

void particle_emitter::set_transform(const Ostrel::Xfm<3, float>& transform)
{
    m_transform = transform;
    m_visible.SetTransform(transform);
    if (m_emitter)
        m_emitter->SetTransform(transform);
}

void particle_emitter::step()
{
    if (m_emitter)
        m_emitter->Tick(frame_seconds);
}

// A missing emitter counts as finished, so a one_shot_effect with an unknown name ends on its
// first update instead of staying for good.
bool particle_emitter::is_done() const
{
    return !m_emitter || m_emitter->IsFinished();
}

void particle_emitter::draw_visible(void* emitter, const Ostrel::View&)
{
    if (const auto& effect = static_cast<particle_emitter*>(emitter)->m_emitter)
        effect->Draw();
}

boost::shared_ptr<particle_emitter> make_particle_emitter(const boost::shared_ptr<particle_system>& system,
                                                          const char* effect_name)
{
    return boost::make_shared<particle_emitter>(system, effect_name);
}

boost::shared_ptr<particle_emitter> make_particle_emitter(const boost::shared_ptr<particle_system>& system,
                                                          const char* effect_name, const char*)
{
    return make_particle_emitter(system, effect_name);
}

}  // namespace tal
