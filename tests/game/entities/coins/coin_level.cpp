/*
 * Builds the world the coin tests run in. A recording graphics backend goes in first, then
 * one-triangle models and empty effect banks are written to the data folder, and only then does
 * new_level make a rig and pickup space, since the rig loads those banks. After that each frame
 * steps, updates the pickups and draws.
 */
#include "coin_level.h"

#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "particle/ParticleBankWriter.h"

namespace {

void write_model(const testsupport::DataFolder& data, const std::string& name)
{
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter resource;
    resource.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    resource.AddModel(name, -1, resource.AddMesh(tools::WriteMesh(triangle).record), {0});
    data.Write(name + ".model", resource.Write());
}

}  // namespace

CoinLevel::CoinLevel()
{
    platform::d3d11::InstallBackend(recorder);
    context = Ostrel::Gx::ThreadContext::MakeRef();
    for (const char* name : {"Coin", "Coin_Gold", "Coin_Plat", "Apple", "Banana", "Blueberry", "Cherry", "Pineapple",
                             "Strawberry", "Watermelon"})
        write_model(data, name);
    data.Write("fx_Global.pfb", tools::particle::WriteParticleBank({}));
    data.Write("fx_enemy.pfb", tools::particle::WriteParticleBank({}));
    new_level();
}

void CoinLevel::new_level()
{
    // The old rig and pickup space are released before new ones are made, so two levels never
    // exist side by side.
    rig.reset();
    pickups.reset();
    rig = std::make_unique<level_rig>();
    rig->particles->load_banks();
    rig->look_at(camera, {0, 0, 0});
    pickups = tal::make_pickup_space(rig->particles, {}, rig->entity_processes, rig->visibles, 1000, 5.0f, 40.0f);
}

CoinLevel::~CoinLevel()
{
    // Released by hand because members are otherwise destroyed after this body, when the backend
    // is already uninstalled.
    rig.reset();
    pickups.reset();
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

std::vector<tal::coin_info> CoinLevel::collect(const vec3& p, float scale)
{
    std::vector<tal::coin_info> taken;
    pickups->collect(p, 1.0f, scale, [&](const tal::coin_info& info) { taken.push_back(info); });
    return taken;
}

void CoinLevel::frame()
{
    rig->step();
    pickups->update(camera);
    rig->draw();
}

Ostrel::Reference<Ostrel::Model> CoinLevel::model(const std::string& name)
{
    return Ostrel::Model::GetByName((name + ".model").c_str(), 0);
}
