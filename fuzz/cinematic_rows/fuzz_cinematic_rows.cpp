// A cutscene's rows as the game reads them from "CinematicDialogs.text": the input is the sheet's
// rows, one a line, their five texts (left and right portrait ids, the English text, its voice
// and the special background) apart by tabs. The rows are read with kit-made fonts and
// background pictures on the recording Direct3D backend. A portrait id the table lacks ends the
// game through its fatal error, which names the id; text that is not UTF-8 may throw the
// engine's exception; nothing else may go wrong, and every row read names portraits of the
// table, has pages of at most two lines, its background and a voice that is a wave.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "Gx/Context/GlobalContext.h"
#include "Win/Os/Exception.h"
#include "d3d11/recording.h"
#include "font/FontWriter.h"
#include "picture/PictureWriter.h"
#include "text_sheet/TextSheetWriter.h"
#include "ui/cinematic_dialog/cinematic_rows.h"
#include "ui/cinematic_dialog/cinematic_tables.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace {

constexpr std::size_t most_rows = 12;

std::shared_ptr<platform::d3d11::Recorder> g_recorder;
// Lives as long as the process, as the game's does.
std::shared_ptr<Ostrel::Gx::GlobalContext> g_context;
std::filesystem::path g_folder;

struct fatal_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void write(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(g_folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

tools::FontSource block_font()
{
    tools::FontSource font;
    font.ascent = 10;
    font.descent = -3;
    font.lineGap = 2;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
        tools::FontGlyphSource glyph;
        glyph.codePoint = c;
        glyph.bitmap.width = 10;
        glyph.bitmap.height = 9;
        glyph.bitmap.coverage.assign(90, c == ' ' ? 0 : 12);
        font.glyphs.push_back(glyph);
    }
    return font;
}

// The input's lines as the sheet's rows "fz_01", "fz_02", ...; a NUL, which a sheet cannot hold,
// ends its text.
tools::TextSheetSource sheet_of(const std::string& input)
{
    tools::TextSheetSource sheet;
    sheet.languages = {"Left", "Right", "English", "English Audio", "Special Background"};
    std::size_t start = 0;
    while (start <= input.size() && sheet.keys.size() < most_rows) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string line = input.substr(start, end - start);
        std::vector<std::string> texts(5);
        std::size_t field_start = 0;
        for (std::string& text : texts) {
            if (field_start > line.size())
                break;
            const std::size_t field_end = std::min(line.find('\t', field_start), line.size());
            text = line.substr(field_start, field_end - field_start);
            text = text.substr(0, text.find('\0'));
            field_start = field_end + 1;
        }
        char key[16];
        std::snprintf(key, sizeof key, "fz_%02zu", sheet.keys.size() + 1);
        sheet.keys.push_back(key);
        sheet.strings.push_back(texts);
        start = end + 1;
    }
    return sheet;
}

bool row_is_sound(const tal::cinematic_row& row)
{
    for (const int portrait : row.portrait)
        if (portrait < -1 || portrait >= tal::cinematic_portrait_count)
            return false;
    if (row.pages.empty() || !row.background)
        return false;
    for (const Ostrel::TextLayout& page : row.pages)
        if (page.LineCount() > 2)
            return false;
    return row.voice.empty() || (row.voice.size() > 5 && row.voice.compare(row.voice.size() - 5, 5, ".wave") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = std::filesystem::temp_directory_path() / ("fuzz_cinematic_rows_" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_folder);
    ::setenv("OSTREL_RESOURCE_PATH", g_folder.c_str(), 1);
    write("DedorivIvodor_BTN_Wide_XS.font", tools::WriteFont(block_font()));
    const tools::RgbaImage picture{16, 9, std::vector<std::uint8_t>(16 * 9 * 4, 200)};
    write(tal::cinematic_default_background, tools::WriteImage(picture, {8, 4}));
    for (const char* id :
         {"House_1", "House_2", "Mall_1", "Mall_2", "Mines_1", "Mines_2", "Desert_1", "Desert_2", "Works_1", "Works_2",
          "Labs_1", "Labs_2", "Harbour_1", "Harbour_2", "Ship_1", "Ship_2", "Graveyard_1", "Graveyard_2"})
        write(tal::cinematic_background_image(id), tools::WriteImage(picture, {8, 4}));
    tal::ui_frame_hooks().fatal_error = [](const std::string& text) { throw fatal_error(text); };
    g_recorder = std::make_shared<platform::d3d11::Recorder>();
    platform::d3d11::InstallBackend(g_recorder);
    g_context = Ostrel::Gx::GlobalContext::MakeRefDefault();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    write(tal::cinematic_sheet,
          tools::WriteTextSheet(sheet_of(std::string(reinterpret_cast<const char*>(data), size))));
    try {
        for (const tal::cinematic_row& row : tal::load_cinematic_rows("fz"))
            if (!row_is_sound(row))
                __builtin_trap();
    } catch (const fatal_error& error) {
        if (std::string(error.what()).rfind("Portrait id \"", 0) != 0)
            __builtin_trap();
    } catch (const Ostrel::Exception&) {
    }
    g_recorder->ClearLog();
    return 0;
}
