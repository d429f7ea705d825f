// Writes rows of cutscenes into a folder, as the fuzz target's first corpus: portraits of the
// campaign's table on either side or none, voices, backgrounds, marked-up text and a text long
// enough for several pages.

#include <string>

#include "seed_folder.h"
#include "ui/cinematic_dialog/cinematic_tables.h"

namespace {

std::string row(const std::string& left, const std::string& right, const std::string& text, const std::string& voice,
                const std::string& background)
{
    return left + "\t" + right + "\t" + text + "\t" + voice + "\t" + background + "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = seed::Folder(argc, argv);
    std::string rows;
    for (int index = 0; index < 4; ++index)
        rows += row(tal::cinematic_portrait(index * 7).id, index % 2 ? "<none>" : tal::cinematic_portrait(index).id,
                    "Line " + std::to_string(index) + " of the scene, <1>set apart</1>.", index % 2 ? "" : "Voice_0",
                    index < 2 ? "House_1" : "Ship_2");
    seed::Write(folder, "scene.rows", rows);
    std::string long_text;
    for (int word = 0; word < 90; ++word)
        long_text += "word" + std::to_string(word) + " ";
    seed::Write(folder, "pages.rows", row("", tal::cinematic_portrait(3).id, long_text, "Long", "Labs_2"));
    return 0;
}
