#pragma once
// An avatar that stands where it is put and records what the player hands it: the last input,
// how often input came, scale requests, leave requests, level results, collected kinds and the
// entities it was given to spawn. Its state is set by the test.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "player/player/player_avatar.h"

struct standing_body : tal::point, tal::target, tal::mortal {
    Ostrel::Matrix<1, 3, float> position() const override { return at; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override;
    float health() const override { return 100; }

    Ostrel::Matrix<1, 3, float> at = {0, 0, 0};
};

class fake_avatar : public tal::player_avatar {
public:
    tal::level_player roles() override { return tal::level_player_of(body); }
    boost::shared_ptr<tal::point> focus_point() override { return body; }
    void set_position(const vec3& at) override { body->at = at; }
    void enter_world(tal::player_spaces& spaces) override;
    void set_input(const vec2& direction, bool jump, bool weak, bool strong, bool strong_held, bool interact,
                   bool drop) override;
    vec3 position() const override { return body->at; }
    float scale() const override { return current_scale; }
    void set_scale(float scale) override { current_scale = scale; }
    bool finished() const override { return has_finished; }
    bool leave_requested() const override { return leaving; }
    void request_leave() override { leaving = true; }
    void finish_level(bool completed) override { results.push_back(completed); }
    float health() const override { return current_health; }
    int coins() const override { return 1234; }
    int play_seconds() const override { return 65; }
    int ability() const override { return 0; }
    bool objective_arrow_hidden() const override { return false; }
    float boss_meter() const override { return -1.0f; }
    bool boss_meter_shown() const override { return false; }
    float pickup_reach() const override { return 1.0f; }
    Ostrel::Reference<Ostrel::VisibleSpace3> visible_space() const override { return spaces.visibles; }
    Ostrel::Reference<Ostrel::ProcessSpace> process_space() const override { return spaces.processes; }
    void spawn(const boost::shared_ptr<tal::mortal>& entity) override { spawned.push_back(entity); }
    void collect(const re::name& kind) override { collected.push_back(kind); }
    void on_global_throw() override { log.push_back("throw"); }
    void on_global_drop() override { log.push_back("drop"); }

    boost::shared_ptr<standing_body> body = boost::make_shared<standing_body>();
    tal::player_spaces spaces = {Ostrel::ProcessSpace::Create(), Ostrel::VisibleSpace3::Create(), {}, {}};
    float current_scale = 1.0f;
    float current_health = 100.0f;
    bool has_finished = false;
    bool leaving = false;

    int inputs = 0;
    vec2 direction = {0, 0};
    // "jump", "weak", "strong", "held", "interact", "drop" for each true button of the last input.
    std::vector<std::string> buttons;
    std::vector<bool> results;
    std::vector<re::name> collected;
    std::vector<boost::shared_ptr<tal::mortal>> spawned;
    std::vector<std::string> log;
};
