/*
 * Pairs skeleton node names with the particle effects that run there, as one constant table shared
 * by all callers. The position of a row matters twice: dynamic_vfx stores it as the identity of a
 * running effect, and lower rows get their slots first when a model has more locators than slots.
 */
#include "world/dynamic_effects/effect_locators.h"

namespace tal {

const std::array<effect_locator, 26>& effect_locators()
{
    // Built on the first call and never changed, so references to it stay valid. Two rows may name
    // the same effect, as VFX_Steam_Burst and VFX_Vortex do, which is why an effect name cannot
    // identify a row. Adding a row means raising the size here and in the declaration.
    static const std::array<effect_locator, 26> table = {{
        {"VFX_Dizzy_Enemy", "Full_Mallcop_Dizzy_Stars"},
        {"VFX_Wire_Sparks", "Full_Wire_Explode"},
        {"VFX_LightBeam_R", "Full_Gem_Beam_Out_Red"},
        {"VFX_LightBeam_G", "Full_Gem_Beam_Out_Gr"},
        {"VFX_LightBeam_Y", "Full_Gem_Beam_Out_Yel"},
        {"VFX_Oven_Fire_Attack", "Full_Boss_Pizza_Oven_Beam"},
        {"VFX_Giant_Robot_Laser", "Full_Boss_Robot_Eyebeam"},
        {"VFX_Ghost_Aura", "Full_Ghost_Aura_Constant"},
        {"VFX_Skull_Aura", "Full_Skull_Aura_Constant"},
        {"VFX_Crystal_Blue", "Full_Gem_Sparkle_Blue"},
        {"VFX_Crystal_Green", "Full_Gem_Sparkle_Green"},
        {"VFX_Crystal_Red", "Full_Gem_Sparkle_Red"},
        {"VFX_Crystal_Yellow", "Full_Gem_Sparkle_Yellow"},
        {"VFX_Juicer_Debris", "Full_Juicer_Debris_Shootup"},
        {"VFX_Vacuum_Dust", "Full_Vacuum_Dust_Kickup"},
        {"VFX_Chomper_Dust", "Full_Chomper_Dust_Kickup"},
        {"VFX_Robot_Flash", "Full_Robot_Sentry_Beam"},
        {"VFX_Agent_Electricity", "Full_Area91_Agent_Elect_Con"},
        {"VFX_Steam_Burst", "Full_Steam_Burst"},
        {"VFX_Vortex", "Full_Steam_Burst"},
        {"VFX_Cauldron_Fire", "Full_Cauldron_Fire_Constant"},
        {"VFX_Rocket_Fire", "Full_Car_Rocket_Attach_Eng"},
        {"VFX_Rocket_Wind", "Full_Car_Wind_Whoosh"},
        {"VFX_Mine_Machine_Exhaust", "Full_Chmines_Mach_Exhaust"},
        {"VFX_Shrink_Beam", "Full_Boss_Shrink_Ray"},
        {"VFX_Shrink_Effect", "Full_Area91_Shrink_Machine_Trig"},
    }};
    return table;
}

}  // namespace tal
