#pragma once
// A level rig drawing into the recording backend, looking at the origin from (0, 3, 12), with the
// demo kit's models of the things the avatar carries, drops and loads, the shadow's texture, an
// animation events handler that fires level events into the rig's and a particle bank whose "Full_Cauldron_Burst" lasts
// a second; and `hand`, a stand-in for the avatar's grab sphere.

#include <boost/shared_ptr.hpp>
#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "entities/carryable/item_pickup.h"
#include "game/world/level_rig/level_rig.h"
#include "support/data_folder.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/entity/picker_upper.h"
#include "world/reactions/collider.h"

class carry_level {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    explicit carry_level(const char* folder_name);
    ~carry_level();
    carry_level(const carry_level&) = delete;
    carry_level& operator=(const carry_level&) = delete;

    // An item of the type at the point, kept by the owner and registered as the factory does.
    boost::shared_ptr<tal::item_pickup> place_item(const char* type, const vec3& at, const vec3& velocity = {0, 0, 0});
    // Steps until the owner no longer keeps the entity; the frames run, or limit + 1.
    int frames_until_gone(const tal::mortal* entity, int limit);
    // Identity at the point.
    static Ostrel::Xfm<3, float> at(const vec3& point);
    // Level ground at y = 0 under the whole rig: the top of an immovable sphere of the world.
    void add_floor();

    testsupport::DataFolder data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
    boost::shared_ptr<tal::animation_events_handler> handler;
    Ostrel::Reference<Ostrel::Solid::Object3> floor;
    int next_id = 1;
};

// Something that answers one reaction and, offered an item, takes it and gives back what it held:
// a sphere in the trigger space of the given category (0x20 is the avatar's grab sphere).
class hand : public tal::collider, public tal::cast_base, public tal::picker_upper {
public:
    hand(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const Ostrel::Matrix<1, 3, float>& at, float radius,
         std::uint32_t category);
    ~hand();
    hand(const hand&) = delete;
    hand& operator=(const hand&) = delete;

    tal::reaction reaction() const override { return answer; }
    boost::shared_ptr<tal::item_pickup> exchange(const boost::shared_ptr<tal::item_pickup>& offered) override;
    // The user pointer of a reaction that offers this hand as the taker.
    void* taker() { return static_cast<tal::picker_upper*>(this); }
    void move_to(const Ostrel::Matrix<1, 3, float>& at);
    // A contact of the bits, as the collision step reports it to the touched object.
    Ostrel::Solid::CollideInfo3 touching(std::uint32_t bits, Ostrel::Solid::Object3* touched = nullptr);

    tal::reaction answer;
    boost::shared_ptr<tal::item_pickup> held;
    int exchanges = 0;

private:
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
};
