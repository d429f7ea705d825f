/*
 * Turns a constant table of dialog lines into one volume per cutscene. WriteDemoCinematics walks
 * the table, Sheet lays out one cutscene as a text sheet with a key and five strings per row, and
 * Background picks the last of those strings from the cutscene's number. Nothing is kept from one
 * cutscene to the next.
 */
#include "volumes/DemoCinematics.h"

#include <string>
#include <vector>

#include "support/DemoVolume.h"
#include "text_sheet/TextSheetWriter.h"

namespace {

// A line of a cinematic: the portraits on the left and on the right (empty: none) and the words.
struct Line {
    // Neither portrait may be null: Sheet reads the first character of both to see whether it is
    // empty.
    const char* left;
    const char* right;
    const char* text;
};

struct Cinematic {
    // The cutscene's number as text. It goes into the volume's name and the row keys as it stands,
    // and Background hands it to std::stoi, which throws if it does not begin with a number.
    const char* name;
    std::vector<Line> lines;
};

const char* const kHoppel = "Hoppel_1";
const char* const kNibbles = "Nibbles_1";

// A line's place in its list counts. Sheet takes the key, Hoppel's face and, with two portraits,
// the speaker from the row number, so a line put in ahead of others changes these for the ones
// after it.
const Cinematic kCinematics[] = {
    {"3",
     {{kHoppel, "", "The last coin in the house! But look - a trail of them, out of the door."},
      {kHoppel, kNibbles, "They roll towards the town. And the mall is that way."}}},
    {"4",
     {{"", kNibbles, "The mall is quiet. The shopkeepers whisper about the pizza kitchen."},
      {kHoppel, kNibbles, "Something in there swallows every coin that rolls past."}}},
    {"5",
     {{kHoppel, "", "Smoke from upstairs, and it smells of burnt cheese."},
      {kHoppel, kNibbles, "Follow the smoke. Mind the escalators."}}},
    {"6",
     {{kHoppel, "", "The oven coughs up a cloud of coins, and a map."},
      {kHoppel, kNibbles, "The map shows a mine, stamped with a cog and the word VEXCO."}}},
    {"7",
     {{"", kNibbles, "The cheese mines. The miners say their carts go missing at night."},
      {kHoppel, kNibbles, "Carts full of cheese - and coins. Down we go."}}},
    {"8",
     {{kHoppel, "", "Cart tracks lead out of the mine and into the desert."},
      {kHoppel, kNibbles, "To a fence with a sign: Area 91. Keep out."}}},
    {"9",
     {{"", kNibbles, "Lights in the sky over Area 91, and a hum under the sand."},
      {kHoppel, kNibbles, "Hangars, a crater, and coins on every roof."}}},
    {"10",
     {{kHoppel, "", "The machine on the range falls silent."},
      {kHoppel, kNibbles, "Inside it, a VEXCO badge. The works are over the hill."}}},
    {"11",
     {{"", kNibbles, "The VEXCO works: belts and presses that never stop."},
      {kHoppel, kNibbles, "They build coin-eating machines here. Time to stop the line."}}},
    {"12",
     {{kHoppel, "", "Behind the dispatch bay, a door marked Test Labs."},
      {kHoppel, kNibbles, "Whatever runs this place is in there."}}},
    {"13",
     {{"", kNibbles, "White halls, humming plates, a reactor turning in the middle."},
      {kHoppel, kNibbles, "The coins feed the reactor. Every last one of them."}}},
    {"14",
     {{kHoppel, "", "The floor shakes. The great robot wakes."}, {kHoppel, kNibbles, "It is made of our coins!"}}},
    {"15",
     {{kHoppel, "", "The robot comes apart in a rain of coins."},
      {kHoppel, kNibbles, "Every coin goes home, and the Hoppel house has its dinner at last."},
      {"", kNibbles, "The end... for now."}}},
    {"16",
     {{"", kNibbles, "A ship with grey sails in the harbour, and no one at its wheel."},
      {kHoppel, kNibbles, "Its hold glitters. Someone has been collecting."}}},
    {"17",
     {{kHoppel, "", "Out of the hold, and the captain waits on the quarterdeck."},
      {kHoppel, kNibbles, "A ghost who keeps coins. He will not give them up."}}},
    {"18",
     {{kHoppel, "", "The captain fades with the fog."},
      {kHoppel, kNibbles, "His log names the old graveyard on the hill."}}},
    {"19",
     {{"", kNibbles, "Lanterns between the tombstones, and skulls that roll on their own."},
      {kHoppel, kNibbles, "Up the hill to the chapel."}}},
    {"20",
     {{kHoppel, "", "The chapel's floor opens onto a stair."}, {kHoppel, kNibbles, "Down into the crypt, then."}}},
    {"21",
     {{"", kNibbles, "The crypt is cold, and something sings in the dark."},
      {kHoppel, kNibbles, "Keep to the ledges."}}},
    {"22",
     {{kHoppel, "", "Moonlight again. The song comes from the barrow beyond."},
      {kHoppel, kNibbles, "The last of the coins are there."}}},
    {"23",
     {{kHoppel, "", "The barrow falls quiet, and the coins shine in the moonlight."},
      {kHoppel, kNibbles, "Ship, crypt and barrow are still. Home, at last."},
      {"", kNibbles, "The end."}}},
};

// The first world's cutscenes play in the mall; the others before the default background.
const char* Background(const Cinematic& cinematic)
{
    // "6" gives 6 and the mall; "7" gives 7 and an empty string.
    const int number = std::stoi(cinematic.name);
    return number >= 3 && number <= 6 ? "Mall_1" : "";
}

std::vector<std::uint8_t> Sheet(const Cinematic& cinematic)
{
    tools::TextSheetSource sheet;
    // The five strings pushed for a row follow the order of these languages, so a change to one
    // list must be made in the other.
    sheet.languages = {"Left", "Right", "English", "English Audio", "Special Background"};
    int row = 0;
    for (const Line& line : cinematic.lines) {
        const std::string number = std::to_string(++row);
        // Pads the row to two digits: the second line of "15" becomes "15_02", a tenth would
        // become "15_10".
        sheet.keys.push_back(std::string(cinematic.name) + (row < 10 ? "_0" : "_") + number);
        // Hoppel answers with another face, which fades in place; the one alone on screen
        // speaks, and of two the second row's speaker is Nibbles.
        const bool answer = row % 2 == 0;
        const std::string left = *line.left != '\0' && answer ? "Hoppel_2" : line.left;
        // In "15", row 1 shows Hoppel alone and gets his voice; row 2 shows both and goes to
        // Nibbles; row 3 has no left portrait, so it is Nibbles again. With both on screen an odd
        // row would be Hoppel's.
        const bool hoppel_speaks = *line.left != '\0' && (*line.right == '\0' || !answer);
        sheet.strings.push_back(
            {left, line.right, line.text, hoppel_speaks ? "Voice_Hoppel" : "Voice_Nibbles", Background(cinematic)});
    }
    return tools::WriteTextSheet(sheet);
}

}  // namespace

void WriteDemoCinematics(const std::string& folder)
{
    // "3" becomes "d3.vol". The sheet has the same file name in each volume, so it is the volume's
    // name that tells the cutscenes apart.
    for (const Cinematic& cinematic : kCinematics)
        PackDemoVolume(folder, std::string("d") + cinematic.name + ".vol",
                       {{"CinematicDialogs.text", Sheet(cinematic)}});
}
