// A level built from any scene as the game builds it: the world's loader over the scene's nodes,
// their properties read by the entity data and every class made by its adapter with the game's
// own registry and makers, over the demo data set's content (its loose files and the volumes of
// two levels mounted) on the recording Direct3D backend. A scene the reader refuses ends in its
// exception; a node that cannot be built ends in the engine's exception naming the scene file
// and the node. Nothing else may go wrong.

#include <unistd.h>

#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/MeshData/MeshBuffer.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Gfx/Scene/Scene.h"
#include "Gfx/Scene/SceneFile.h"
#include "Gx/Context/GlobalContext.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"
#include "services/sound/sound_engine.h"
#include "world/factory_adapters/game_entity_classes.h"
#include "world/locality/locality_control.h"
#include "world/world/world.h"

namespace {

constexpr const char* scene_name = "fuzz.lvl.scene";

std::shared_ptr<platform::d3d11::Recorder> g_recorder;
// Lives as long as the process, as the game's does.
std::shared_ptr<Ostrel::Gx::GlobalContext> g_context;
std::filesystem::path g_folder;
// Mounted for the whole run.
std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> g_volumes;

// The player as a level sees it, standing at the origin.
struct stand_in_player : tal::point, tal::target, tal::mortal {
    Ostrel::Matrix<1, 3, float> position() const override { return {0, 0, 0}; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return 100; }
};

// A mesh stream of an unknown encoding is the engine's fatal error, which ends the process by
// design (the game's own text, "Unsupported mesh buffer encoding"); such a scene is passed over.
bool ends_in_a_fatal_error(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const Ostrel::SceneFile scene = Ostrel::SceneFile::Open(bytes.data(), bytes.size(), scene_name);
        if (scene.ModelBlockOffset() == 0)
            return false;
        const Ostrel::ResourceFile block =
            Ostrel::ResourceFile::Open(bytes.data(), bytes.size(), scene.ModelBlockOffset(), scene_name);
        for (std::uint32_t mesh = 0; mesh < block.MeshCount(); ++mesh) {
            try {
                if (block.MeshRecord(mesh) != 0)
                    Ostrel::MeshRecord::Open(block, mesh);
            } catch (const Ostrel::xUnsupportedMeshEncoding&) {
                return true;
            } catch (const Ostrel::Exception&) {
            }
        }
    } catch (const Ostrel::Exception&) {
    }
    return false;
}

void load(const std::uint8_t* data, std::size_t size)
{
    if (ends_in_a_fatal_error(data, size))
        return;
    std::ofstream(g_folder / scene_name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Ostrel::Reference<Ostrel::Scene> scene;
    try {
        scene = Ostrel::Scene::GetByName(scene_name);
    } catch (const Ostrel::Exception&) {
        return;
    }
    const auto player = boost::make_shared<stand_in_player>();
    const boost::shared_ptr<tal::world> world = tal::make_world(
        boost::make_shared<tal::sound_engine>(), tal::make_locality_control(), [](const char*) {},
        tal::game_entity_classes());
    try {
        world->load_level_scene(tal::level_player_of(player), scene, {});
    } catch (const Ostrel::Exception& error) {
        if (std::string(error.what()).find(scene_name) == std::string::npos)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The demo set's files, linked into a folder of this run's own that also takes the scene.
    g_folder = std::filesystem::temp_directory_path() / ("fuzz_level_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_folder);
    for (const auto& entry : std::filesystem::directory_iterator(DEMO_DATA_FOLDER))
        std::filesystem::create_symlink(entry.path(), g_folder / entry.path().filename());
    ::setenv("OSTREL_RESOURCE_PATH", g_folder.c_str(), 1);
    g_recorder = std::make_shared<platform::d3d11::Recorder>();
    platform::d3d11::InstallBackend(g_recorder);
    g_context = Ostrel::Gx::GlobalContext::MakeRefDefault();
    for (const char* name : {"permanent.vol", "12.vol", "35.vol"})
        g_volumes.push_back(Ostrel::DataFile::LoadVolume(name));
    while (Ostrel::DataFile::IsLoading())
        ::usleep(1000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    load(data, size);
    g_recorder->ClearLog();
    return 0;
}
