/*
 * Lays text out in lines and records one draw command per call; the glyph positions in it become
 * textured quads when the command runs. The fonts are built once for the process, while the
 * settings belong to a thread and are found through its context record, so they need no lock.
 * Drawing breaks the text into scratch line records, measures the block, counts the glyphs and
 * then fills a payload of exactly that size. The command's draw function reads the same bytes
 * back, so both sides must agree on the layout and on backdrop glyphs coming first.
 */
#include "Gx/DevText/DevText.h"
#include "Gx/DevText/GlyphPayload.h"

#include <algorithm>
#include <cstring>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/GlobalContext.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/Registry/Subsystem.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/DataStack.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel::DevText {

namespace {

// Constant-initialised, so it can be registered from other static initialisers whatever order they
// run in.
constinit Gx::Subsystem s_subsystem = {};

struct GlobalData {
    ComPtr<ID3D11Device> device;
    Font fonts[3];
};

// Null until all three fonts are built and null again before they are deleted, so GetFont() can
// use it as its test for initialisation.
constinit GlobalData* s_global = nullptr;

// The initial values here are repeated in ResetThreadState(); change both together, or the first
// frame will differ from later ones.
struct ThreadState {
    GlobalData* global = nullptr;
    unsigned font = 0;
    std::uint32_t textColour = 0xFFFFFFFFu;
    std::uint32_t backdropColour = 0xFF000000u;
    bool backdrop = false;
    FrameCallback reset;
    ThreadContextRecordRef record;
};

struct LineRecord {
    std::uint32_t first;
    std::uint16_t count;
    std::uint16_t width;
};
static_assert(sizeof(LineRecord) == 8);

// Basic drawing takes at most 16384 vertices per allocation: 4096 glyph quads.
constexpr std::uint32_t kGlyphsPerAllocation = BasicDraw::kMaxVertices / 4;

// Finds the caller's settings through its thread record. The error names the public function
// passed in, so each entry point gives its own name.
ThreadState& CallerState(const char* caller)
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr || record->developerTextState == nullptr)
        ThrowFormat("%s - no Gx::ThreadContext!", caller);
    return *static_cast<ThreadState*>(record->developerTextState);
}

// Frame callback registered by ThreadInit(). It returns quietly when the thread has no state,
// where CallerState() would throw.
void ResetThreadState()
{
    ThreadContextRecord* record = ThreadContextRecord::Current();
    if (record == nullptr || record->developerTextState == nullptr)
        return;
    ThreadState& state = *static_cast<ThreadState*>(record->developerTextState);
    state.font = 0;
    state.textColour = 0xFFFFFFFFu;
    state.backdropColour = 0xFF000000u;
    state.backdrop = false;
}

void* GlobalInit(unsigned)
{
    GlobalData* global = new (AllocTag{"DevText"}) GlobalData;
    try {
        global->device = Gx::GlobalContext::Get()->GetDevice();
        const void* images[3] = {BasicDraw::GetDevTextFont0(), BasicDraw::GetDevTextFont1(),
                                 BasicDraw::GetDevTextFont2()};
        for (unsigned font = 0; font < 3; ++font)
            BuildFont(global->fonts[font], images[font], BasicDraw::GetDevTextFontSize(font));
    } catch (...) {
        delete global;
        throw;
    }
    // Published only after the last font succeeded; a throw above deletes the partly built data
    // and leaves the pointer null.
    s_global = global;
    return global;
}

void GlobalShutdown(void* data)
{
    s_global = nullptr;
    delete static_cast<GlobalData*>(data);
}

void* ThreadInit(void* globalData)
{
    ThreadState* state = new (AllocTag{"DevText"}) ThreadState;
    state->global = static_cast<GlobalData*>(globalData);
    // The record points at the state before the callback is registered, so the callback can find
    // it from the start. If registering throws, the pointer is cleared before the state is
    // deleted.
    state->record->developerTextState = state;
    try {
        state->reset.Register(0, ResetThreadState);
    } catch (...) {
        state->record->developerTextState = nullptr;
        delete state;
        throw;
    }
    return state;
}

void ThreadShutdown(void* data)
{
    ThreadState* state = static_cast<ThreadState*>(data);
    // The callback goes first and the record's pointer second, so neither can reach the state once
    // it is deleted. The record reference is itself a member of the state, so it must be used
    // before the delete.
    state->reset.Unlink();
    state->record->developerTextState = nullptr;
    delete state;
}

// Expands the glyph records into four vertices and six indices each, split to fit the allocation
// limit. With 5000 glyphs the first round takes 4096 (16384 vertices, 24576 indices) and the
// second the remaining 904 (3616 and 5424).
void DrawGlyphs(const void* extra, const BasicDraw::InstanceBlock& block, BasicDraw::ThreadState& drawState)
{
    GlyphPayload payload;
    // Payload and records are copied out with memcpy, so the command's storage need not be aligned
    // for them.
    std::memcpy(&payload, extra, sizeof payload);
    const auto* records =
        reinterpret_cast<const GlyphRecord*>(static_cast<const std::uint8_t*>(extra) + sizeof payload);
    const std::uint32_t total = payload.backdropGlyphs + payload.normalGlyphs;
    for (std::uint32_t done = 0; done < total;) {
        const std::uint32_t count = std::min(kGlyphsPerAllocation, total - done);
        const BasicDraw::Geometry out = BasicDraw::AllocateGeometry(drawState, count * 4, count * 6);
        std::uint16_t base = out.baseVertex;
        for (std::uint32_t i = 0; i < count; ++i, ++done) {
            GlyphRecord record;
            std::memcpy(&record, records + done, sizeof record);
            // The running index alone tells a backdrop glyph from a text glyph, which is why
            // Draw() must write all backdrop records first. It counts across allocations, not
            // within one.
            const std::uint32_t colour = done < payload.backdropGlyphs ? payload.backdropColour : payload.textColour;
            for (int corner = 0; corner < 4; ++corner) {
                const Font::Corner& c = payload.font->quads[record.glyph][corner];
                const Matrix<1, 3, float> p =
                    TransformPoint({c.x + float(record.x), c.y + float(record.y), 0.0f}, block.transform);
                out.vertices[i * 4 + corner] = {p.x, p.y, p.z, c.u, c.v, colour};
            }
            // The corners run bottom left, top left, bottom right, top right, so the triangles
            // 0-1-2 and 2-1-3 share the diagonal and wind the same way.
            const std::uint16_t six[6] = {base,
                                          std::uint16_t(base + 1),
                                          std::uint16_t(base + 2),
                                          std::uint16_t(base + 2),
                                          std::uint16_t(base + 1),
                                          std::uint16_t(base + 3)};
            std::memcpy(out.indices + i * 6, six, sizeof six);
            base = static_cast<std::uint16_t>(base + 4);
        }
    }
}

}  // namespace

void Register()
{
    Gx::RegisterSubsystem(s_subsystem, GlobalInit, GlobalShutdown, ThreadInit, ThreadShutdown);
}

const Font& GetFont(unsigned index)
{
    if (s_global == nullptr)
        Throw("DevText::GetFont() - developer text is not initialised (no Gx::ThreadContext)");
    if (index > 2)
        ThrowFormat("DevText::GetFont() - there is no font %u (0 to 2)", index);
    return s_global->fonts[index];
}

void SelectFont(unsigned index)
{
    ThreadState& state = CallerState("DevText::SelectFont()");
    if (index > 2)
        ThrowFormat("DevText::SelectFont() - there is no font %u (0 to 2)", index);
    state.font = index;
}

void SetColor(std::uint32_t colour)
{
    ThreadState& state = CallerState("DevText::SetColor()");
    // Swaps red and blue, because vertex colours hold red in the lowest byte. With the default
    // alpha, 0x112233 becomes 0xFF332211.
    state.textColour =
        (state.textColour & 0xFF000000u) | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

void SetBackdrop(bool on)
{
    CallerState("DevText::SetBackdrop()").backdrop = on;
}

void Draw(const Xfm<2, float>& placement, const char* text, int length, int wrapWidth, int alignment,
          std::uint32_t anchor)
{
    ThreadState& state = CallerState("DevText::Draw()");
    const Font& font = state.global->fonts[state.font];
    if (text == nullptr)
        text = "";
    // A negative length means the whole string. An explicit length is only an upper bound, since a
    // NUL before it still ends the text.
    const std::uint32_t end = length < 0 ? static_cast<std::uint32_t>(std::strlen(text)) : std::uint32_t(length);

    // The line records take the thread's free scratch space and give back what they do not use.
    const std::uint32_t space = DataStack::FreeBytes(alignof(LineRecord));
    // All the free scratch space is claimed at first because the number of lines is unknown, so
    // nothing else can be pushed until ResizeTop() shrinks it. Text beyond the capacity is not
    // drawn.
    auto* lines = static_cast<LineRecord*>(DataStack::Push(space, alignof(LineRecord)));
    const std::uint32_t capacity = space / sizeof(LineRecord);
    std::uint32_t lineCount = 0;
    try {
        std::uint32_t at = 0;
        bool skip = false;
        // A byte that masks to NUL ends the text as NUL does; line breaking stops before it
        // without taking it, so testing the raw byte would fill the records with empty lines.
        while (at < end && (text[at] & 0x7F) != 0 && lineCount < capacity) {
            const LineBreak line = BreakLine(font, text, at, end, wrapWidth, skip);
            lines[lineCount++] = {line.first, line.count, line.width};
            at = line.next;
            // Only a line broken at a space makes the next one drop its leading spaces; after a
            // real line break they are kept as indentation.
            skip = line.wrapped;
        }
        DataStack::ResizeTop(lines, lineCount * sizeof(LineRecord));

        int widest = 0;
        for (std::uint32_t k = 0; k < lineCount; ++k)
            widest = std::max<int>(widest, lines[k].width);
        const int lineHeight = font.ascent - font.descent;
        // Gaps lie only between lines: three lines of height 16 with a gap of 2 give 3 * 16 + 2 *
        // 2 = 52.
        const int height = lineCount == 0 ? 0 : lineHeight * int(lineCount) + font.gap * int(lineCount - 1);
        const int step = lineHeight + font.gap;
        const int xOffset = (anchor & kAnchorLeft) ? 0 : (anchor & kAnchorRight) ? -widest : -(widest / 2);
        // Y grows upwards and lines are placed downwards from this offset, so a top anchor starts
        // at 0 and a bottom anchor starts a full block height above the origin.
        const int yOffset = (anchor & kAnchorTop) ? 0 : (anchor & kAnchorBottom) ? height : int(unsigned(height) >> 1);
        // Shifts a line's slack, which is at most 65535, so 31 turns it into 0. For a line of 60
        // in a block of 100 the indent is 0 for left, 20 for centred and 40 for right.
        const int shift = alignment == 0 ? 31 : alignment == 1 ? 1 : 0;

        // Zero width marks a glyph the font lacks. BuildFont() leaves the quad of such a glyph
        // unset, so it must not get a record.
        const auto glyphExists = [&](int g) { return font.glyphs[g].width != 0; };
        // This count fixes the size of the command, so it must apply the same tests as the loop
        // that writes the records.
        std::uint32_t backdropGlyphs = 0, normalGlyphs = 0;
        for (std::uint32_t k = 0; k < lineCount; ++k)
            for (std::uint32_t i = 0; i < lines[k].count; ++i) {
                const int c = text[lines[k].first + i] & 0x7F;
                backdropGlyphs += state.backdrop && glyphExists(c + 128);
                normalGlyphs += glyphExists(c);
            }

        BasicDraw::Key key;
        key.view = font.texture->PeekShaderResourceView();
        key.topology = BasicDraw::kTriangleList;
        key.blend = BasicDraw::kBlendAlpha;
        key.depth = BasicDraw::kDepthOff;
        // Widens the 2D placement to 3D, with z passing through unchanged.
        BasicDraw::InstanceBlock block;
        block.transform.basis.m[0][0] = placement.basis.m[0][0];
        block.transform.basis.m[0][1] = placement.basis.m[0][1];
        block.transform.basis.m[0][2] = 0;
        block.transform.basis.m[1][0] = placement.basis.m[1][0];
        block.transform.basis.m[1][1] = placement.basis.m[1][1];
        block.transform.basis.m[1][2] = 0;
        block.transform.basis.m[2][0] = 0;
        block.transform.basis.m[2][1] = 0;
        block.transform.basis.m[2][2] = 1;
        block.transform.t = {placement.t.x, placement.t.y, 0};
        block.textureSlice = 0;
        block.colour = 0x00FFFFFFu;

        // Held before the command exists, so that no command draws with a texture it does not hold.
        Gx::ThreadContext::Require("DevText::Draw()").GetDisplayList().HoldReference(font.texture.Get());
        const std::uint32_t glyphs = backdropGlyphs + normalGlyphs;
        auto* extra = static_cast<std::uint8_t*>(
            BasicDraw::AddCommand(key, block, DrawGlyphs, sizeof(GlyphPayload) + glyphs * sizeof(GlyphRecord)));
        const GlyphPayload payload = {&font, backdropGlyphs, normalGlyphs, state.backdropColour, state.textColour};
        std::memcpy(extra, &payload, sizeof payload);
        auto* out = extra + sizeof payload;
        // Pass 0 writes the backdrop glyphs, stored 128 above their characters, and pass 1 the
        // text, which therefore blends over them. Without a backdrop only pass 1 runs.
        for (int pass = state.backdrop ? 0 : 1; pass < 2; ++pass) {
            const int offset = pass == 0 ? 128 : 0;
            for (std::uint32_t k = 0; k < lineCount; ++k) {
                const char* chars = text + lines[k].first;
                int x = xOffset + ((widest - lines[k].width) >> shift);
                const int baseline = yOffset - font.ascent - int(k) * step;
                for (std::uint32_t i = 0; i < lines[k].count; ++i) {
                    const int c = chars[i] & 0x7F;
                    if (glyphExists(c + offset)) {
                        const GlyphRecord record = {x, baseline - font.characters[c].drop, std::uint32_t(c + offset)};
                        std::memcpy(out, &record, sizeof record);
                        out += sizeof record;
                    }
                    // Both passes advance by the text glyph's width, even when no record was
                    // written, so each backdrop stays under its character.
                    x += font.glyphs[c].width;
                    if (i + 1 < lines[k].count) {
                        const int next = chars[i + 1] & 0x7F;
                        // Spacing applies only between neighbours, as in BreakLine(), so the drawn
                        // line is as wide as the measured one.
                        x += font.characters[c].spaceAfter + font.characters[next].spaceBefore;
                    }
                }
            }
        }
    } catch (...) {
        // The scratch records must come off the data stack on the failure path too, before the
        // exception goes on.
        DataStack::Pop(lines);
        throw;
    }
    DataStack::Pop(lines);
}

}  // namespace Ostrel::DevText
