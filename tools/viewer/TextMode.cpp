/*
 * Shows the strings of one language of a text sheet, laid out side by side in several fonts. The
 * sheet and fonts are loaded first, and SheetText joins the language's strings into one text,
 * throwing if the sheet lacks the language. That text is laid out once per font before the loop,
 * which then just draws the finished layouts. The window size is read once too, so a later resize
 * does not reflow the columns.
 */
#include <string>
#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Modes.h"
#include "Ui/TextLayout/DrawText.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Ui/TextSheet/TextSheet.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"

namespace viewer {

namespace {

constexpr float kMargin = 16.0f;
// Starts the columns below the status line, which hangs 8 pixels from the top.
constexpr float kTop = 40.0f;
// Left, centred and right lines, column by column.
constexpr int kAlignments[3] = {Ostrel::Format::kAlignLeft, Ostrel::Format::kAlignCentre, Ostrel::Format::kAlignRight};

// Every string of the language's column, one paragraph each.
std::string SheetText(const Ostrel::TextSheet& sheet, const std::string& language)
{
    const Ostrel::TextSheetFile& data = sheet.Data();
    // Columns are looked up by the hash of the language's name, not by the name itself.
    const std::uint32_t column = data.FindColumn(Ostrel::HashFileName(language.c_str()));
    if (column == Ostrel::TextSheetFile::kNone)
        Ostrel::ThrowFormat("Text sheet \"%s\" has no language \"%s\"", sheet.Name(), language.c_str());
    std::string text;
    for (std::uint32_t row = 0; row < data.RowCount(); ++row)
        text += std::string(data.String(row, column)) + "\n";
    return text;
}

}  // namespace

void ShowText(const std::string& sheetName, const std::string& language, const std::vector<std::string>& fontNames)
{
    OpenWindow("Text viewer - " + sheetName);
    const Ostrel::Reference<Ostrel::TextSheet> sheet = Ostrel::TextSheet::CreateByName(sheetName.c_str());
    std::vector<Ostrel::Reference<Ostrel::Font>> fonts;
    for (const std::string& name : fontNames)
        fonts.push_back(Ostrel::Font::CreateByName(name.c_str()));
    const std::string text = SheetText(*sheet, language);
    g_started = true;

    const float width = Ostrel::Gx::GetWindowWidthF();
    const float height = Ostrel::Gx::GetWindowHeightF();
    // There is one margin more than there are columns, counting both outer edges. Two fonts in a
    // width of 960 give (960 - 48) / 2 = 456 each.
    const float columnWidth = (width - kMargin * float(fonts.size() + 1)) / float(fonts.size());
    std::vector<Ostrel::TextLayout> layouts(fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        Ostrel::FontSet set;
        set.SetSlot(0, fonts[i], fonts.front(), nullptr, nullptr, '*', 0);
        set.SetSlot(1, fonts.back(), nullptr, nullptr, nullptr, '*', 1);
        // The alignments repeat after three, so a fourth font is left-aligned again. Anchoring at
        // the top left makes each placement below the corner of its column.
        Ostrel::LayoutMarkupText(text.c_str(), Ostrel::kNoLimit, Ostrel::kNoLimit, set, std::int32_t(columnWidth),
                                 kAlignments[i % 3], Ostrel::TextLayout::kLeft | Ostrel::TextLayout::kTop, layouts[i]);
    }
    for (;;) {
        Ostrel::Gx::ClearRenderTarget(0x305070);
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            Ostrel::Xfm<2, float> placement;
            placement.Identity();
            // The origin is the window's centre with y upwards. At 960 wide with two fonts, the
            // columns start at x = -464 and x = 8.
            placement.t = {-width / 2.0f + kMargin + float(i) * (columnWidth + kMargin), height / 2.0f - kTop};
            // The outline (variant 0) in black over the shadow (variant 1) in dark blue.
            Ostrel::DrawTextOutlined2D(placement, layouts[i], std::uint32_t(-1), 0, 1, 0xFFF0C0, 0x000000, 0x102040,
                                       255);
        }
        DrawStatusLine(sheetName + "  " + language);
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
