// The front end's transitions, walked with scripted screen results through a host that records
// what the machine asks of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/front_end/front_end_machine.h"

namespace {

using tal::front_end_state;

struct left_game {};

class scripted_host final : public tal::front_end_host {
public:
    std::deque<int> results;
    // Slots that are new until marked started.
    bool slot_new = false;
    std::vector<front_end_state> shown;
    std::vector<std::string> log;

    int run_screen(const front_end_state& state) override
    {
        if (results.empty())
            throw std::logic_error("the script ran out on state " + std::to_string(state.state));
        shown.push_back(state);
        log.push_back("screen " + std::to_string(state.state));
        const int result = results.front();
        results.pop_front();
        return result;
    }
    void close_screen() override { log.push_back("close"); }
    void stop_title_music() override { log.push_back("stop music"); }
    bool choose_slot(int slot) override
    {
        log.push_back("slot " + std::to_string(slot));
        return slot_new;
    }
    bool current_slot_is_new() override { return slot_new; }
    void mark_slot_started() override
    {
        log.push_back("started");
        slot_new = false;
    }
    void commit_save() override { log.push_back("commit"); }
    void leave_game() override { throw left_game(); }

    std::vector<int> states() const
    {
        std::vector<int> out;
        for (const front_end_state& s : shown)
            out.push_back(s.state);
        return out;
    }
};

constexpr int back = 999999;
constexpr int keep = 999998;

TEST(FrontEnd, ExistingSlotToALevel)
{
    scripted_host host;
    host.results = {keep, 1, 5, 2, 3};
    const tal::front_end_choice choice = tal::run_front_end_machine(host);
    EXPECT_EQ(choice.world, 1);
    EXPECT_EQ(choice.slot, 3);
    EXPECT_EQ(host.states(), (std::vector<int>{0, 5, 6, 7, 8}));
    // The music goes before the level select's scope closes.
    const std::vector<std::string> tail(host.log.end() - 3, host.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"screen 8", "stop music", "close"}));
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "slot 1"), 1);
}

TEST(FrontEnd, NewSlotCreatesTheCharacterThenCommitsBeforeTheHub)
{
    scripted_host host;
    host.slot_new = true;
    // Title, slot 0 (new), model, back to the file select, slot 0 again, model, skin, hub, ...
    host.results = {keep, 0, back, 0, keep, keep, 5, 1, 0};
    tal::run_front_end_machine(host);
    EXPECT_EQ(host.states(), (std::vector<int>{0, 5, 11, 5, 11, 12, 6, 7, 8}));
    const auto skin = std::find(host.log.begin(), host.log.end(), "screen 12");
    ASSERT_NE(skin, host.log.end());
    EXPECT_EQ(std::vector<std::string>(skin, skin + 5),
              (std::vector<std::string>{"screen 12", "close", "started", "commit", "screen 6"}));
}

TEST(FrontEnd, BackingOut)
{
    struct case_ {
        const char* name;
        std::deque<int> results;
        std::vector<int> states;
    };
    const case_ cases[] = {
        // Back from the hub goes to the title, not the file select.
        {"hub", {keep, 1, back, keep, 1, 5, 1, 0}, {0, 5, 6, 0, 5, 6, 7, 8}},
        {"file select", {keep, back, keep, 1, 5, 1, 0}, {0, 5, 0, 5, 6, 7, 8}},
        // The main menu's dialog answer is back, never a slot.
        {"main menu dialog", {keep, tal::main_menu_dialog_back, keep, 2, 5, 1, 0}, {0, 5, 0, 5, 6, 7, 8}},
        // Results that are no slot show the file select again.
        {"not a slot", {keep, 3, -1, 0, 5, 1, 0}, {0, 5, 5, 5, 6, 7, 8}},
        {"level select", {keep, 0, 5, 3, back, 3, 0}, {0, 5, 6, 7, 8, 7, 8}},
        {"world select", {keep, 0, 5, back, 5, 1, 0}, {0, 5, 6, 7, 6, 7, 8}},
        // Results the screens do not give show them again.
        {"unknown results", {keep, 0, 4, 5, 5, 1, 7, 0}, {0, 5, 6, 6, 7, 7, 8, 8}},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_host host;
        host.results = c.results;
        tal::run_front_end_machine(host);
        EXPECT_EQ(host.states(), c.states);
        EXPECT_TRUE(host.results.empty());
    }
}

TEST(FrontEnd, FocusesHandedToTheScreens)
{
    scripted_host host;
    // Hub -> options -> hub (focus 3) -> store -> leave (focus 6) -> levels -> world 3 -> back to
    // the world select (focus 2) -> back to the hub (focus 5).
    host.results = {keep, 0, 3, 0, 6, 1, 5, 3, back, back, 5, 1, 0};
    tal::run_front_end_machine(host);
    EXPECT_EQ(host.states(), (std::vector<int>{0, 5, 6, 3, 6, 9, 6, 7, 8, 7, 6, 7, 8}));
    std::vector<int> hub_focus;
    for (const front_end_state& s : host.shown)
        if (s.state == tal::front_end_hub)
            hub_focus.push_back(s.hub_focus);
    EXPECT_EQ(hub_focus, (std::vector<int>{5, 3, 6, 5}));
    EXPECT_EQ(host.shown[9].world_focus, 2);
    EXPECT_EQ(host.shown[8].world, 2);
}

TEST(FrontEnd, Store)
{
    scripted_host host;
    host.results = {keep, 0, 6,
                    // Category 2, then back to the store with its flag set.
                    7, 999990,
                    // Category 5, then back with focus 4.
                    10, 4,
                    // Item select's back: the store with 999999 as its focus.
                    5, back,
                    // Chips: done sets the flag, back does not.
                    12, 1, 12, back,
                    // Body of an existing slot: model, skin, back in the store without a commit.
                    11, 0, 3,
                    // Leave: commit, hub focus 6.
                    1, back, keep};
    EXPECT_THROW(tal::run_front_end_machine(host), std::logic_error);
    EXPECT_EQ(host.states(), (std::vector<int>{0, 5, 6, 9, 10, 9, 10, 9, 10, 9, 13, 9, 13, 9, 11, 12, 9, 6, 0}));
    const auto at = [&](std::size_t i) { return host.shown[i]; };
    EXPECT_EQ(at(4).item_category, 2);
    EXPECT_TRUE(at(5).store_flag);
    EXPECT_EQ(at(5).store_focus, 2);
    EXPECT_EQ(at(6).item_category, 5);
    EXPECT_FALSE(at(7).store_flag);
    EXPECT_EQ(at(7).store_focus, 4);
    EXPECT_EQ(at(9).store_focus, back);
    EXPECT_TRUE(at(11).store_flag);
    EXPECT_EQ(at(11).store_focus, 7);
    EXPECT_FALSE(at(13).store_flag);
    EXPECT_EQ(at(17).hub_focus, 6);
    // One commit: leaving the store.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "commit"), 1);
    const auto commit = std::find(host.log.begin(), host.log.end(), "commit");
    EXPECT_EQ(*(commit - 2), "screen 9");
}

TEST(FrontEnd, AnExistingSlotBackingOutOfTheModelReturnsToTheStore)
{
    scripted_host host;
    host.results = {keep, 0, 6, 11, back, 1, back, keep};
    EXPECT_THROW(tal::run_front_end_machine(host), std::logic_error);
    EXPECT_EQ(host.states(), (std::vector<int>{0, 5, 6, 9, 11, 9, 6, 0}));
}

TEST(FrontEnd, LeavingFromTheTitleEndsTheGame)
{
    scripted_host host;
    host.results = {keep, back, back};
    EXPECT_THROW(tal::run_front_end_machine(host), left_game);
    EXPECT_EQ(host.states(), (std::vector<int>{0, 5, 0}));
}

}  // namespace
