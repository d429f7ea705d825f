#pragma once
// The viewer's modes. Each opens what it shows (a missing or bad file throws, which ends the
// program with the error), then marks the start as done and draws until the window closes.

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// Set once the mode has opened its files.
extern bool g_started;

void ShowTexture(const std::string& name);
// ".image" and ".anim" names: an image is shown still, an anim plays its sequences.
bool ShowsPicture(const std::string& name);
void ShowPicture(const std::string& name);
// ".scene" names: a level scene's splines as lines and its collision meshes as wireframes.
bool ShowsScene(const std::string& name);
void ShowScene(const std::string& name);
// A level scene loaded into a running world and stepped every frame, seen by a free camera.
void ShowWorld(const std::string& name);
// ".model" names: the file's model 0 lit by the default lights and a coloured point light
// circling it, playing the named animation in a loop (none: still).
bool ShowsModel(const std::string& name);
void ShowModel(const std::string& name, const std::string& animation);
// `count` copies of the file's model 0 on a grid, kept in a static world, with a few
// see-through copies floating above them, seen by a camera crossing the field while it turns;
// the text line and, every 30 frames, standard output give how many were drawn.
void ShowField(const std::string& name, std::uint32_t count);
// The sheet's strings of the language, one column per font, each laid out with markup in a
// font set whose slot 0 is the column's font (bold: the first font) and slot 1 the last font.
void ShowText(const std::string& sheet, const std::string& language, const std::vector<std::string>& fonts);

// Plays the named effect of the particle bank at the centre of the view, again whenever it has
// finished, with its live particle count in the text line.
void ShowParticles(const std::string& bank, const std::string& effect);
// A scratch screen of the game's menus on the data folder's panel and buttons, driven by the pad,
// the keys and the mouse, fading in at the start and out when quitting is confirmed in its box.
void ShowUi();

// The game's heads-up display over a cleared frame: a boss level with its meters, coins and
// objective arrow moving, then the level's result screen, in turn.
void ShowHud();

// The menus' character preview of the species (0 to 3) in the skin (0 to 9), wearing the items
// given as "category:item" and the body parts they leave visible, turning on its stage.
void ShowCharacter(int species, int skin, const std::vector<std::string>& worn);
// The campaign's cutscene of that name (the volumes "d<name>.vol" and "cin.vol"), played as the
// game plays it, again each time it has ended.
void ShowCinematic(const std::string& name);
// Opens the game window at 960 x 540, 16:9, 60 frames a second.
void OpenWindow(const std::string& title);
// The developer-text line at the top left, with the frame rate appended.
void DrawStatusLine(const std::string& text);

}  // namespace viewer
