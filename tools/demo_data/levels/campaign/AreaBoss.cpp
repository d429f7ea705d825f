// Area 91's test range: a round range with a ring of blast walls, and the alien device at its far
// end. Stepping onto the pad across from it starts the fight. Between its attacks a duct opens
// from the floor to the ledge in the machine's chamber, which a shrunk avatar rides up to strike
// the glowing core; the shrink booth stands by the right wall, and a fourth duct takes the avatar
// down from the ledge once a phase is won.

#include <array>
#include <string>
#include <utility>

#include "levels/campaign/Courses.h"

namespace {

const std::array<float, 9> kSmallVent = {0.6f, 0, 0, 0, 0.6f, 0, 0, 0, 0.6f};

// A duct from a floor vent to a vent on the ledge, switched by "DuctN_On" and "DuctN_Off".
void AddDuct(CourseBuild& build, int number, const DemoPoint& floor, const DemoPoint& ledge)
{
    const std::string name = "Duct" + std::to_string(number);
    build.scene.AddEntity("") =
        Placed("Air Duct", ledge, kSmallVent).String("nodeName", name + "_ledge").Integer("Vertical", 1);
    build.scene.AddEntity("") = Placed("Air Duct", floor)
                                    .String("nodeName", name + "_floor")
                                    .String("parentNodeName", name + "_ledge")
                                    .Integer("Vertical", 1)
                                    .String("Enable", name + "_On")
                                    .String("Disable", name + "_Off");
}

CourseLine AlienDevice()
{
    return [](CourseBuild& build) {
        build.Add("Boss Alien Device", {0, 0, -12.5f});
        // The reward is thrown from (0, 5, 0) with the waypoint as its velocity: it lands by it.
        const std::pair<const char*, DemoPoint> markers[] = {
            {"FBI_Spawner_1", {-10, 0, -8}}, {"FBI_Spawner_2", {10, 0, -8}}, {"Missile_Launcher_Xfm", {-5, 3, -12}},
            {"Camera_Center", {0, 0, -3}},   {"Waypoint", {0, 0, 3}},
        };
        for (const auto& [name, at] : markers)
            build.scene.AddEntity("") = Placed("Reference Node", at).String("nodeName", name);
        AddDuct(build, 1, {-7, 0.3f, 5}, {-0.9f, 5.8f, -11});
        AddDuct(build, 2, {7, 0.3f, 5}, {0.9f, 5.8f, -11});
        AddDuct(build, 3, {0, 0.3f, 7}, {0, 5.8f, -10.8f});
        AddDuct(build, 4, {-3, 0.3f, -4}, {0, 5.8f, -12.4f});
        build.Add("Shrinker", {11, 0, -5});
        for (const char* model : {"Alien_Machine.model", "Bomb.model", "Boss_Agent.model", "ShrinkMachine.model"})
            build.Pack(model);
    };
}

}  // namespace

const Course kAreaBoss = {
    "Level_Area_91_Boss.lvl.scene",
    "25.vol",
    &kArea91,
    {Floor(-14, 14, 14, -14), Pad(0, -10, 1, 6, 2), Pad(0, 10, 1, 6, 2)},
    {Wall({-10, 0, -1}, {-9, 2, 1}), Wall({9, 0, -1}, {10, 2, 1}), Wall({-14.5f, 0, -14.5f}, {14.5f, 2, -14}),
     // The chamber's ledge, in reach of the core only from above height 5.
     Ledge(0, -11.75f, 5.5f, 3, 2.5f)},
    {CoinRow(1, 5), CoinRow(2, 5), EmitterAt({0, 1, 0}), HumAt({0, 1, 0}), AlienDevice(), TriggerOn(2, "Start Alien")},
    true,
};
