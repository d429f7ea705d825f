/*
 * Walks the entities of a scene once and makes an immovable object in the body space for each
 * collision mesh among them. The objects are kept in m_meshes together with the scene.
 */
#include "game/player/support/scene_collision.h"

#include <cstdint>
#include <string>

#include "Solid/Shape.h"

namespace player_test {

scene_collision::scene_collision(const char* scene_name, const Ostrel::Reference<Ostrel::Solid::Space3>& body_space)
    : m_scene(Ostrel::Scene::GetByName(scene_name))
{
    for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i) {
        const Ostrel::EntityData entity = m_scene->GetEntity(i);
        if (std::string(entity.GetType()) != "Collision Mesh")
            continue;
        // Placed at identity, so the vertices of the mesh are taken as world coordinates.
        Ostrel::Reference<Ostrel::Solid::Object3> mesh = Ostrel::Solid::Object3::CreateIn(
            body_space, Ostrel::Solid::Shape::CreateMesh(entity.GetCollisionMesh("mesh")),
            Ostrel::Xfm<3, float>().Identity());
        mesh->SetMass(Ostrel::Solid::kMaxFloat);
        mesh->SetCollideMask(0);
        // A mesh that sets no category gets 1, the same as the test ground.
        mesh->SetCategoryMask(std::uint32_t(entity.GetInt("category", 1)));
        m_meshes.push_back(mesh);
    }
}

}  // namespace player_test
