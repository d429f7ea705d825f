/*
 * Sets up a small level for tests of carried things and takes it down again. Models and a particle
 * bank go into a data folder first, then the rig loads the bank and the animation events handler
 * is wired to the rig's frame count, particles and events. Tests put items in through the owner
 * and step the rig until the owner lets them go. The hand has a body in a space for items to meet,
 * and can also make up a contact without a collision step.
 */
#include "game/entities/carry_level/carry_level.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Solid/Space3.h"
#include "particle/ParticleBankWriter.h"
#include "texture/TextureWriter.h"

namespace {

// copy_file throws if a model is missing or already in the folder, so the folder has to start
// without them.
void copy_demo_models(const std::filesystem::path& folder)
{
    const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
    for (const char* name :
         {"Crystal_Red.model", "Crystal_Green.model", "Crystal_Blue.model", "Crystal_Yellow.model", "Cannon_Ball.model",
          "Cauldron.model", "Falling_Anvil.model", "Pirate_Cannon.model", "CrystalTotem.model", "Shadow02.texture"})
        std::filesystem::copy_file(demo / name, folder / name);
}

void write_burst_bank(const testsupport::DataFolder& data)
{
    namespace kit = tools::particle;
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    data.Write("spark.texture", tools::WriteTexture(white.data(), 4, 4, tools::TextureFormat::Rgba8));
    kit::ParticleBank bank;
    kit::QuadRenderer renderer;
    renderer.name = "quads";
    renderer.texture = "fx/spark.tex";
    bank.renderers.push_back(renderer);
    kit::ParticleDefinition spark{"spark", 0, {}, {}};
    spark.header.capacity = 10;
    bank.particles.push_back(spark);
    kit::FanEmitter fan;
    fan.duration = 1.0f;
    fan.rate = {30, 0};
    fan.life = {0.5f, 0};
    bank.effects.push_back({"Full_Cauldron_Burst", 0, fan});
    data.Write("fx_Global.pfb", kit::WriteParticleBank(bank));
    data.Write("fx_enemy.pfb", kit::WriteParticleBank({}));
}

}  // namespace

carry_level::carry_level(const char* folder_name) : data(folder_name)
{
    platform::d3d11::InstallBackend(recorder);
    context = Ostrel::Gx::ThreadContext::MakeRef();
    copy_demo_models(data.Path());
    write_burst_bank(data);
    rig = std::make_unique<level_rig>();
    rig->particles->load_banks();
    rig->look_at({0, 3, 12}, {0, 0, 0});
    tal::animation_event_services services;
    // The lambda reads the rig through this carry_level, so the handler must not be used once the
    // rig is gone; the destructor drops the handler first.
    services.frame_counter = [this] { return std::int32_t(rig->frame()); };
    services.particles = rig->particles;
    services.events = rig->events;
    handler = boost::make_shared<tal::animation_events_handler>(services);
}

carry_level::~carry_level()
{
    // Null unless add_floor was called. The floor leaves its space while the rig still stands.
    if (floor)
        floor->SetSpace(nullptr);
    rig->owner.start_frame();
    handler.reset();
    rig.reset();
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

Ostrel::Xfm<3, float> carry_level::at(const vec3& point)
{
    Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
    placed.t = point;
    return placed;
}

void carry_level::add_floor()
{
    // So large a radius keeps the ground nearly flat: 12 units from the origin it has dropped by
    // 12 * 12 / 20000, about 0.007.
    constexpr float radius = 10000.0f;
    floor = Ostrel::Solid::Object3::CreateIn(rig->bodies, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius),
                                             at({0, -radius, 0}));
    floor->SetCategoryMask(1);
    floor->SetCollideMask(0);
    floor->SetMass(3.4028235e38f);
}

boost::shared_ptr<tal::item_pickup> carry_level::place_item(const char* type, const vec3& point, const vec3& velocity)
{
    const auto item = tal::make_item_pickup(next_id++, type, at(point), velocity, handler);
    rig->owner.add(item);
    rig->locality->register_local(item);
    return item;
}

int carry_level::frames_until_gone(const tal::mortal* entity, int limit)
{
    // Steps before it looks, so an entity the owner never kept gives 1, not 0.
    for (int frame = 1; frame <= limit; ++frame) {
        rig->step();
        if (!rig->owner.keeps(entity))
            return frame;
    }
    return limit + 1;
}

hand::hand(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const Ostrel::Matrix<1, 3, float>& at, float radius,
           std::uint32_t category)
    : tal::collider(0)
{
    touched = this;
    m_body = Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius),
                                              carry_level::at(at));
    m_body->SetCategoryMask(category);
    m_body->SetCollideMask(0);
    m_body->SetMass(0.0f);
    // The user pointer is untyped and hand has several bases at different addresses, so it must be
    // stored as the cast_base that a reader casts it back to.
    m_body->SetUserData(static_cast<tal::cast_base*>(this));
}

hand::~hand()
{
    // The body is reference counted and may outlive the hand, so its pointer back is cleared
    // first.
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

boost::shared_ptr<tal::item_pickup> hand::exchange(const boost::shared_ptr<tal::item_pickup>& offered)
{
    ++exchanges;
    // Saved before held is overwritten: an empty hand offered A returns null, then offered B
    // returns A. Offering null just empties it.
    boost::shared_ptr<tal::item_pickup> given = held;
    held = offered;
    return given;
}

void hand::move_to(const Ostrel::Matrix<1, 3, float>& at)
{
    m_body->SetPosition(at);
    // Tells the space that the body has moved; a body without a cell has nothing to mark.
    if (m_body->cell)
        m_body->space->MarkDirty(m_body->cell);
}

Ostrel::Solid::CollideInfo3 hand::touching(std::uint32_t bits, Ostrel::Solid::Object3* touched)
{
    // Seen from the touched object's side, so the hand is the other. The parameter touched hides
    // the member that the constructor sets.
    Ostrel::Solid::CollideInfo3 info{};
    info.self = touched;
    info.other = m_body.Get();
    info.bits = bits;
    return info;
}
