/*
 * Builds a playable level around one avatar and drives it a frame at a time. The constructor fills
 * a data folder, claims a save record, loads the collision, and makes the events handler and
 * pickup space before the avatar that needs them. frame() is the one place where time passes: it
 * steps the level, hands over the buttons and then collects pickups, and the other stepping
 * helpers go through it. What happens on the way is left in sounds and collected for the tests to
 * read. The destructor lets go of the parts while the level still exists.
 */
#include "avatar_world.h"

#include <boost/make_shared.hpp>
#include <filesystem>

#include "services/sound/sound_engine.h"

namespace avatar_test {

namespace {

// The demo data the avatar reads: the default dog with its ten body parts, the coin, the weapons
// with the pickups they are dropped as, its anvil, and things it carries and loads; the skin is a
// stand-in.
void fill(const std::filesystem::path& folder)
{
    const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
    // Pairs of source and destination name. demo.texture is copied twice, the second time under
    // the dog's skin name. copy_file throws if a source is missing or a destination exists, which
    // ends the set-up.
    const std::pair<const char*, const char*> files[] = {
        {"Ch_Standard.model", "Ch_Standard.model"},       {"demo.texture", "demo.texture"},
        {"Shadow02.texture", "Shadow02.texture"},         {"demo.lvl.scene", "demo.lvl.scene"},
        {"figure_light.texture", "figure_light.texture"}, {"demo.texture", "Ch_M_Dog_1A_ShD.texture"},
    };
    for (const char* model : {"Coin", "Hammer_Pickup", "Umbrella_Pickup", "Anvil4D_Pickup", "Hammer", "Umbrella",
                              "Controller", "Falling_Anvil", "Crystal_Green", "Cannon_Ball", "Pirate_Cannon"}) {
        const std::string file = std::string(model) + ".model";
        std::filesystem::copy_file(demo / file, folder / file);
    }
    for (const auto& [from, to] : files)
        std::filesystem::copy_file(demo / from, folder / to);
    for (const char* part : {"Ears", "Feet", "Hand_L", "Hand_R", "Head", "Legs", "Torso", "Arms", "Neck", "Tail"}) {
        const std::string file = std::string("Ch_Standard_") + part + ".model";
        std::filesystem::copy_file(demo / file, folder / file);
    }
}

}  // namespace

prop::prop(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, float radius, std::uint32_t category,
           const tal::reaction& answer)
    : tal::collider(7),
      answer(answer)
{
    touched = this;
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    placement.t = at;
    m_body = Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius), placement);
    m_body->SetCategoryMask(category);
    m_body->SetCollideMask(0);
    m_body->SetMass(0.0f);
    // The prop has two bases, so its cast_base part may lie at another address than the object
    // itself. The cast settles which pointer is stored.
    m_body->SetUserData(static_cast<tal::cast_base*>(this));
}

prop::~prop()
{
    // Cleared before the body leaves the space, so the body no longer points at the prop once it
    // is destroyed.
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

avatar_world::avatar_world()
{
    // Has to come first, because the steps below load models and textures.
    fill(data.Path());
    // The default dog, in a slot with the level's record.
    record.slot = boost::make_shared<tal::save_game_data>();
    tal::set_slot_species(record.slot.get(), 3);
    tal::set_skin(record.slot.get(), 0);
    record.record = tal::claim_level_record(record.slot.get(), "demo");
    m_world = std::make_unique<player_test::scene_collision>("demo.lvl.scene", level.bodies);
    tal::animation_event_services services;
    // Reads the counter at the time of the call, so the handler sees the current frame. The
    // captured pointer ties the handler to this object, whose copying is disabled.
    services.frame_counter = [this] { return m_frame; };
    services.play_sound = [this](const char* wave) { sounds.push_back(wave); };
    services.particles = level.particles;
    services.events = level.events;
    handler = boost::make_shared<tal::animation_events_handler>(services);
    pickups = tal::make_pickup_space(level.particles, {}, level.entity_processes, level.visibles, 1000, 5.0f, 40.0f);
    avatar = add_avatar();
}

boost::shared_ptr<tal::avatar> avatar_world::add_avatar()
{
    // The avatar gets the address of the record member, so the record has to outlive it.
    const boost::shared_ptr<tal::avatar> made = tal::make_avatar(&record, {}, pickups, handler);
    level.owner.add(made);
    made->enter_world(level.entity_processes, level.visibles, level.bodies, level.triggers);
    return made;
}

avatar_world::~avatar_world()
{
    level.owner.start_frame();
    // Pickups go before their space, and the avatar before the space and handler it was made with.
    // The level's owner was also given the avatar, so the reset drops just this object's hold.
    placed.clear();
    avatar.reset();
    pickups.reset();
    handler.reset();
    m_world.reset();
}

void avatar_world::frame(const buttons& held)
{
    const vec3 focus = avatar->focus_point();
    level.look_at(focus + vec3{4.5f, 8.0f, 4.5f}, focus);
    // Counted up before the step, so events raised during the step carry the new number.
    ++m_frame;
    level.step();
    avatar->set_input(held.x, held.z, held.jump, held.weak, held.strong, held.strong_held, held.interact, held.drop);
    pickups->collect(avatar->body_position() + vec3{0, 0.5f, 0}, avatar->pickup_reach(), avatar->scale(),
                     [this](const tal::coin_info& info) {
                         // Runs inside collect(), after the step. What the avatar does with a
                         // pickup, such as finishing the level, can therefore be seen as soon as
                         // frame() returns.
                         collected.push_back(info.kind);
                         avatar->collect(info.kind);
                     });
}

void avatar_world::frames(int count, const buttons& held)
{
    for (int i = 0; i < count; ++i)
        frame(held);
}

void avatar_world::stand_at(const vec3& p)
{
    avatar->set_position(p);
    // Gives up quietly after 120 frames if there is no ground, so a test that depends on standing
    // has to check it.
    frames_until([this] { return avatar->creature()->grounded(); }, 120);
    frames(5);
}

void avatar_world::place_pickup(const char* kind, const vec3& at)
{
    const re::name name(kind);
    // The list keeps the pickup alive, and the callbacks hold copies of the name and position
    // because they outlive this call. The visible is a plain int, so nothing is drawn.
    placed.push_back(tal::make_pickup(
        pickups, at, 0.1f,
        [](Ostrel::Reference<Ostrel::VisibleSpace3>&, const vec3&) { return boost::make_shared<int>(0); }, name,
        [name, at](const boost::shared_ptr<tal::particle_system>&, const boost::shared_ptr<tal::sound_engine>&,
                   Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                   float) { return tal::coin_info(name, at, 0.0f, {}); }));
}

}  // namespace avatar_test
