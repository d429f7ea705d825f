/*
 * Turns a table of names and sizes into picture files. write_store_pictures walks the table, solid
 * builds a row's pixels in memory, and the picture writer encodes them before they go out through
 * the rig's data folder. A screen that asks for a further picture needs just another row in the
 * table, with its name and its size in pixels.
 */
#include "game/ui/store_rig/store_pictures.h"

#include "picture/PictureWriter.h"

namespace uitest {

namespace {

struct picture {
    const char* name;
    unsigned width, height;
};

const picture store_pictures[] = {
    {"itemBoxLong_normal.image", 320, 106},
    {"itemBoxLong_locked.image", 320, 106},
    {"itemBox.image", 120, 120},
    {"storeIconSm_hat.image", 18, 18},
    {"storeIconSm_gloves.image", 18, 18},
    {"storeIconSm_shirt.image", 18, 18},
    {"storeIconSm_pants.image", 18, 18},
    {"storeIconSm_boots.image", 18, 18},
    {"storeIconSm_backpack.image", 18, 18},
    {"tinyIcon_coins.image", 20, 20},
    {"itemLock.image", 26, 26},
    {"mark_new.image", 26, 26},
    {"mark_equipped.image", 26, 26},
    {"navArrow_left.image", 100, 50},
    {"navArrow_right.image", 100, 50},
    {"small_navArrow_left.image", 40, 40},
    {"small_navArrow_right.image", 40, 40},
    {"pageCounter.image", 100, 40},
    {"empty.image", 2, 2},
    {"screenFrame.image", 64, 36},
    {"characterStage.image", 40, 50},
    {"button_b_prev.image", 41, 40},
    {"button_a_next.image", 61, 40},
    {"button_escape.image", 80, 40},
    {"button_enter.image", 90, 40},
    {"button_leftTrigger.image", 60, 40},
    {"button_rightTrigger.image", 60, 40},
    {"button_kb_L.image", 40, 40},
    {"button_kb_R.image", 40, 40},
    {"itemHat.image", 80, 80},
    {"itemGloves.image", 80, 80},
    {"itemShirt.image", 80, 80},
    {"itemPants.image", 80, 80},
    {"itemShoes.image", 80, 80},
    {"itemBackpack.image", 80, 80},
    {"categoryIcon_skin.image", 80, 80},
    {"itemBadge.image", 80, 80},
    {"abilityShoes.image", 60, 60},
    {"abilitySpring.image", 60, 60},
    {"abilityMagnet.image", 60, 60},
    {"abilityHeart.image", 60, 60},
    {"abilityExplosion.image", 60, 60},
};

// One opaque colour is appended for every pixel, four bytes at a time, so an 18 x 18 icon becomes
// 324 pixels in 1296 bytes.
tools::RgbaImage solid(unsigned width, unsigned height)
{
    tools::RgbaImage image{width, height, {}};
    for (unsigned i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {120, 160, 200, 255});
    return image;
}

}  // namespace

void write_store_pictures(const ui_rig& rig)
{
    // The last argument is half the size in whole pixels: 320 x 106 gives {160, 53}, and 41 x 40
    // gives {20, 20} because the unsigned division drops the half.
    for (const picture& p : store_pictures)
        rig.data().Write(p.name, tools::WriteImage(solid(p.width, p.height), {int(p.width / 2), int(p.height / 2)}));
}

}  // namespace uitest
