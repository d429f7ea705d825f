#pragma once
// A figure model made with the kit in a data folder of the test's own: a triangle on a rig of a
// root and a hand node, and two clips whose hand moves one unit along x per frame: "Rest" from
// x = 0, "Open" from x = 100.

#include <cstdint>
#include <string>

#include "Gfx/Model/Model.h"
#include "Gfx/Resource/Resource.h"
#include "Gfx/Rig/Rig.h"
#include "support/data_folder.h"

namespace player_test {

class figure {
public:
    // Written as "<name>.model"; the clips last `frames` frames at 60 per second.
    explicit figure(const std::string& name, std::uint32_t frames = 10);

    const Ostrel::Reference<Ostrel::Resource>& resource() const { return m_resource; }
    Ostrel::Reference<Ostrel::Rig> rig() const { return Ostrel::Rig::Get(m_resource, 0); }
    Ostrel::Reference<Ostrel::Model> model() const { return Ostrel::Model::Get(m_resource, 0); }

private:
    testsupport::DataFolder m_folder;
    Ostrel::Reference<Ostrel::Resource> m_resource;
};

}  // namespace player_test
