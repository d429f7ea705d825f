#pragma once
// Every collision mesh of a level scene, standing immovable in a body space, for walking bodies in
// tests that need the level's ground without loading the level.

#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Solid/Space3.h"

namespace player_test {

class scene_collision {
public:
    scene_collision(const char* scene_name, const Ostrel::Reference<Ostrel::Solid::Space3>& body_space);
    scene_collision(const scene_collision&) = delete;
    scene_collision& operator=(const scene_collision&) = delete;

private:
    Ostrel::Reference<Ostrel::Scene> m_scene;
    std::vector<Ostrel::Reference<Ostrel::Solid::Object3>> m_meshes;
};

}  // namespace player_test
