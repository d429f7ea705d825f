/*
 * Gives the body an unrotated transform at its position and records what the player passes in, for
 * the tests to read.
 */
#include "fake_avatar.h"

Ostrel::Xfm<3, float> standing_body::transform() const
{
    Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
    placed.t = at;
    return placed;
}

void fake_avatar::enter_world(tal::player_spaces& entered)
{
    // From here visible_space and process_space answer with the spaces entered.
    spaces = entered;
    log.push_back("enter world");
}

void fake_avatar::set_input(const vec2& moved, bool jump, bool weak, bool strong, bool strong_held, bool interact,
                            bool drop)
{
    ++inputs;
    direction = moved;
    // Cleared so that the list describes the latest input alone; names follow the table's order,
    // which tests compare.
    buttons.clear();
    const std::pair<bool, const char*> pressed[] = {{jump, "jump"},        {weak, "weak"},         {strong, "strong"},
                                                    {strong_held, "held"}, {interact, "interact"}, {drop, "drop"}};
    for (const auto& [down, name] : pressed)
        if (down)
            buttons.push_back(name);
}
