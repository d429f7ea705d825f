#pragma once
// The scripted keys of the game's headless runs on the demo data: through the boot splashes to
// the title screen, a new game on the first slot through the menus to the first cinematic, which
// is skipped, then the first level walked to its level coin. Frame numbers hold on any machine:
// under the platform's test hooks the game's frames do not depend on its speed.

#include <string>

namespace talvenor_script {

// A key held for ten frames, read as one press.
inline std::string press(const char* key, int frame)
{
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 10) + " key up " + key + "\n";
}

inline std::string press_enter(int frame)
{
    return press("enter", frame);
}

// Keys held from the first frame up to the last.
inline std::string hold(const char* keys, int first, int last)
{
    std::string script;
    for (const char* key = keys; *key != '\0'; ++key)
        script += std::to_string(first) + " key down " + *key + "\n";
    for (const char* key = keys; *key != '\0'; ++key)
        script += std::to_string(last) + " key up " + *key + "\n";
    return script;
}

// The splashes are over and the title screen is up well before this frame.
constexpr int title = 840;
// Each menu is answered this many frames after the last.
constexpr int step = 45;
// Saving after the skin screen fades that screen out before the hub fades in.
constexpr int save_fade = 45;
// Title, the first slot (new), the species, the skin (which saves), levels, the first world,
// its first level selected and then started with go, which starts with the first cinematic.
constexpr int menus = 8;
// The frame the menu of this number (from 0) is answered.
constexpr int answered(int menu)
{
    return title + step * menu + (menu > 3 ? save_fade : 0);
}
constexpr int cinematic = answered(menus) + 30;
// The demo level is on screen a while after the cinematic is skipped.
constexpr int level = 1310 + step + save_fade;
// The first level's level coin is reached.
constexpr int level_walked = level + 110;

// A new game on the first slot, from the title to the hub (answered(4)): the slot, the species and
// the skin, which saves.
inline std::string into_the_hub()
{
    std::string script;
    for (int answer = 0; answer < 4; ++answer)
        script += press_enter(answered(answer));
    return script;
}

// From the start into the first level, on screen at `level`: the menus answered, the cinematic
// skipped.
inline std::string to_the_first_level()
{
    std::string script;
    for (int answer = 0; answer < menus; ++answer)
        script += press_enter(answered(answer));
    return script + press("escape", cinematic + 10);
}

// From the start to the level coin: into the first level, then north up the yard through the coins
// and the checkpoint (up and right walk away from the camera), then east.
inline std::string into_the_first_level()
{
    return to_the_first_level() + hold("wd", level + 10, level_walked) + hold("sd", level_walked, level + 200);
}

}  // namespace talvenor_script
