/*
 * Fills a test's data folder with the pictures and the planet model that the front-end screens
 * open by name, and keeps a recording drawing device installed for as long as the content object
 * lives. The constructor walks two tables of names, writes a plain picture for each, adds the
 * model, then installs the device and makes a thread context. The destructor undoes the last two
 * in reverse. It leaves no device installed, so two of these objects must not overlap in time.
 */
#include "game/ui/front_end_content/front_end_content.h"

#include <vector>

#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "picture/PictureWriter.h"

namespace uitest {

namespace {

// The prompts come from constants in the header, so that a test can compute a layout from the same
// widths that are written here.
const picture_size pictures[] = {
    back_key_prompt,
    back_pad_prompt,
    confirm_key_prompt,
    confirm_pad_prompt,
    {"screenFrame.image", 64, 36},
    {"navArrow_left.image", 90, 60},
    {"navOption.image", 200, 60},
    {"empty.image", 200, 60},
    {"gameLogo.image", 60, 41},
    {"BTN_Start_Up.image", 120, 41},
    {"titleCharacter_1.image", 41, 50},
    {"titleCharacter_2.image", 30, 21},
    {"fileEntry.image", 500, 100},
    {"fileEntry_disabled.image", 500, 100},
    {"tinyIcon_clock.image", 30, 30},
    {"tinyIcon_coins.image", 30, 30},
    {"planet.image", 200, 200},
    {"store.image", 200, 200},
    {"banner.image", 300, 60},
    {"mark_new.image", 60, 40},
    {"world_suburbia.image", 200, 100},
    {"world_mountains.image", 200, 100},
    {"world_vexco.image", 200, 100},
    {"world_kraken.image", 200, 100},
    {"world_mountains_locked.image", 200, 100},
    {"world_vexco_locked.image", 200, 100},
    {"worldLogo_1.image", 50, 12},
    {"worldLogo_2.image", 24, 12},
    {"textBox.image", 220, 50},
    {"levelBox.image", 120, 120},
    {"levelBoxSelected.image", 120, 120},
    {"largeLock.image", 80, 100},
    {"iconClock.image", 50, 50},
    {"iconCoins.image", 50, 50},
    {"bigArrow.image", 200, 120},
    {"bigArrowDisabled.image", 200, 120},
};

// Names alone, because the constructor gives each of these the same 64 x 36 size.
const char* const level_backgrounds[] = {
    "bg_suburbia_hoppel1.image",  "bg_suburbia_hoppel2.image",  "bg_suburbia_mall1.image",
    "bg_suburbia_mall2.image",    "bg_mountains_cheese1.image", "bg_mountains_cheese2.image",
    "bg_mountains_area1.image",   "bg_mountains_area2.image",   "bg_vexco_assembly1.image",
    "bg_vexco_assembly2.image",   "bg_vexco_labs1.image",       "bg_vexco_labs2.image",
    "bg_kraken_ghostship1.image", "bg_kraken_ghostship2.image", "bg_kraken_graveyard1.image",
    "bg_kraken_graveyard2.image",
};

void write_picture(const Ostrel::Testing::DataFolder& folder, const char* name, unsigned width, unsigned height)
{
    // Four bytes a pixel, each 200, alpha included. The cast comes first so that the product is
    // taken in size_t and not in unsigned.
    tools::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200)};
    // The origin is the middle, rounded down: an 81 x 40 prompt gets (40, 20).
    folder.Write(name, tools::WriteImage(image, {int(width / 2), int(height / 2)}));
}

}  // namespace

void write_idle_model(const Ostrel::Testing::DataFolder& folder, const std::string& name, unsigned idle_frames)
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    tools::ResourceWriter writer;
    const std::int32_t skeleton = std::int32_t(writer.AddRig("Planet", tools::WriteRig(rig)));
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    writer.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    // The model refers to its rig, mesh and material by index, so those are added to the writer
    // before it.
    writer.AddModel("Planet", skeleton, writer.AddMesh(tools::WriteMesh(triangle).record), {0});
    if (idle_frames > 1) {
        tools::AnimationInput clip;
        // One frame more than the intervals between them: 30 idle frames give 31, and 30 intervals
        // at 30 a second last the 1 second of planet_idle_seconds.
        clip.frameCount = idle_frames + 1;
        clip.framesPerSecond = 30;
        clip.tracks = {{"Root"}};
        writer.AddAnimation("Idle", tools::WriteAnimation(clip));
    }
    folder.Write(name, writer.Write());
}

front_end_content::front_end_content(const Ostrel::Testing::DataFolder& folder)
{
    for (const picture_size& picture : pictures)
        write_picture(folder, picture.name, picture.width, picture.height);
    for (const char* name : level_backgrounds)
        write_picture(folder, name, 64, 36);
    write_idle_model(folder, "3d_Menu_Planet.model", 30);
    platform::d3d11::InstallBackend(m_recorder);
    m_context = Ostrel::Gx::ThreadContext::MakeRef();
}

front_end_content::~front_end_content()
{
    // The context is let go while its device is still installed.
    m_context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace uitest
