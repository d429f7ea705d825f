/*
 * Builds small animated models in memory and a level in which props can load and play them. The
 * bytes from clip_model go through write_model into the level's data folder and come back as a
 * resource found by name. Playing a clip raises an event named after it at its halfway point,
 * which event_count reads from the rig. A toucher supplies hand-made contacts with a fixed answer,
 * so a prop's response can be tested without a collision.
 */
#include "game/entities/prop_models/prop_models.h"

#include <boost/make_shared.hpp>

#include "Gfx/Resource/Resource.h"
#include "Solid/Space3.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "services/re/name.h"

std::vector<std::uint8_t> clip_model(const std::vector<clip_spec>& clips, const std::vector<std::string>& extra_bones)
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    for (const std::string& bone : extra_bones)
        rig.bones.push_back({bone, 0, {0, 1, 0}});
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter writer;
    const std::int32_t skeleton = std::int32_t(writer.AddRig("Prop", tools::WriteRig(rig)));
    for (const clip_spec& clip : clips) {
        tools::AnimationInput input;
        // Both ends of the clip need a frame, hence the extra one: 0.5 seconds gives 30 intervals
        // and 31 frames. Adding 0.5 rounds to the nearest interval.
        input.frameCount = std::uint32_t(clip.seconds * 60.0f + 0.5f) + 1;
        input.framesPerSecond = 60;
        input.tracks = {{"Root"}};
        input.events = {{clip.seconds / 2, 0, "GLOBAL_" + clip.name + "_Half"}};
        writer.AddAnimation(clip.name, tools::WriteAnimation(input));
    }
    writer.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    writer.AddModel("Prop", skeleton, writer.AddMesh(tools::WriteMesh(triangle).record), {0});
    return writer.Write();
}

prop_level::prop_level(const char* folder) : data(folder)
{
    platform::d3d11::InstallBackend(recorder);
    context = Ostrel::Gx::ThreadContext::MakeRef();
    tal::animation_event_services services;
    services.frame_counter = [this] { return std::int32_t(rig.frame()); };
    services.particles = rig.particles;
    services.events = rig.events;
    handler = boost::make_shared<tal::animation_events_handler>(services);
    rig.look_at({0, 5, 30}, {0, 0, 0});
}

prop_level::~prop_level()
{
    // The handler and context go before the backend they were created under is removed.
    handler.reset();
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

Ostrel::Reference<Ostrel::Resource> prop_level::write_model(const std::string& name,
                                                            const std::vector<std::uint8_t>& bytes)
{
    data.Write(name + ".model", bytes);
    return Ostrel::Resource::GetByName((name + ".model").c_str());
}

int prop_level::event_count(const char* name) const
{
    return rig.events->value(re::name(name));
}

toucher::toucher(const tal::reaction& answer)
    : tal::collider(7),
      body(Ostrel::Solid::Object3::CreateIn(nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f),
                                            Ostrel::Xfm<3, float>().Identity())),
      m_answer(answer)
{
    touched = this;
    // User data is an untyped pointer, so it must be stored as the base type it will be read back
    // as; another base's address could differ.
    body->SetUserData(static_cast<tal::cast_base*>(this));
}

toucher::~toucher()
{
    // The body is reference counted and may outlive the toucher, so it must not keep pointing at
    // it.
    body->SetUserData(nullptr);
}

Ostrel::Solid::CollideInfo3 toucher::contact(std::uint32_t bits) const
{
    return {nullptr, body.Get(), {0, 1, 0}, 0, 0.0f, bits};
}
