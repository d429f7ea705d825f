// Every function the menus' one header declares is defined by the screen libraries its callers
// link: the table below takes each one's address, so the program links only when all of them have
// a body, and the header is read back so that a declaration added without its line here fails.

#include "ui_control/ui_control.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

const std::map<std::string, void (*)()> defined = {
    {"make_message_box", reinterpret_cast<void (*)()>(&tal::make_message_box)},
    {"message_box_ask", reinterpret_cast<void (*)()>(&tal::message_box_ask)},
    {"message_box_ok", reinterpret_cast<void (*)()>(&tal::message_box_ok)},
    {"message_box_notice", reinterpret_cast<void (*)()>(&tal::message_box_notice)},
    {"run_start_screen", reinterpret_cast<void (*)()>(&tal::run_start_screen)},
    {"run_main_menu", reinterpret_cast<void (*)()>(&tal::run_main_menu)},
    {"run_select_mode_screen", reinterpret_cast<void (*)()>(&tal::run_select_mode_screen)},
    {"run_world_select", reinterpret_cast<void (*)()>(&tal::run_world_select)},
    {"run_level_select", reinterpret_cast<void (*)()>(&tal::run_level_select)},
    {"run_char_select", reinterpret_cast<void (*)()>(&tal::run_char_select)},
    {"run_item_select", reinterpret_cast<void (*)()>(&tal::run_item_select)},
    {"run_model_select", reinterpret_cast<void (*)()>(&tal::run_model_select)},
    {"run_skin_select", reinterpret_cast<void (*)()>(&tal::run_skin_select)},
    {"run_chips_select", reinterpret_cast<void (*)()>(&tal::run_chips_select)},
    {"run_options", reinterpret_cast<void (*)()>(&tal::run_options)},
    {"run_in_game_options", reinterpret_cast<void (*)()>(&tal::run_in_game_options)},
    {"run_controls_screen", reinterpret_cast<void (*)()>(&tal::run_controls_screen)},
    {"run_credits_screen", reinterpret_cast<void (*)()>(&tal::run_credits_screen)},
    {"run_cinematic_dialog", reinterpret_cast<void (*)()>(&tal::run_cinematic_dialog)},
    {"run_pause_menu", reinterpret_cast<void (*)()>(&tal::run_pause_menu)},
};

TEST(UiControl, EveryDeclaredScreenHasItsOwnBody)
{
    std::ifstream header(UI_CONTROL_HEADER);
    ASSERT_TRUE(header) << UI_CONTROL_HEADER;
    // A declaration starts its line with its result type and has its name right before its
    // parenthesis: "int run_level_select(...".
    std::set<std::string> declared;
    for (std::string line; std::getline(header, line);) {
        const std::size_t paren = line.find('(');
        const std::size_t space = line.rfind(' ', paren);
        if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0])) || paren == std::string::npos ||
            space == std::string::npos || line.find('=') < paren)
            continue;
        declared.insert(line.substr(space + 1, paren - space - 1));
    }
    std::set<std::string> listed;
    std::set<void (*)()> bodies;
    for (const auto& [name, body] : defined) {
        listed.insert(name);
        bodies.insert(body);
    }
    EXPECT_EQ(declared, listed);
    EXPECT_EQ(bodies.size(), defined.size()) << "no function stands in for another";
}

}  // namespace
