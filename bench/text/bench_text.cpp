// One frame of 2,000 characters of mixed markup on the OpenGL backend (offscreen Mesa): laid out
// with LayoutMarkupText (markup, line breaking, alignment) and drawn with DrawText2D, then
// submitted. The reference, in the same iterations, is a plain loop over the same characters
// with their fonts known in advance: it looks each glyph up, places it at a running pen with
// fixed line wraps and emits the same glyph-texture quads, then submits. "ratio" is the layout's
// frame time over the plain loop's, both in the thread's processor time.
//
// TextDrawnSmaller draws the same laid-out text as a UI scaled to a 930 x 522 window draws it,
// at 0.725, where each glyph is drawn from a reduction of its bitmap, and at its own size, in the
// same iterations: "ratio" is the smaller frame's time over the full-size one's.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Ui/GlyphTexture/GlyphTexture.h"
#include "Ui/TextLayout/DrawText.h"
#include "font/FontBuilder.h"
#include "font/FontWriter.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel;

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr std::size_t kCharacters = 2000;

struct Character {
    const Font* font;
    std::uint32_t codePoint;
};

class TextFrames {
public:
    TextFrames()
    {
        m_folder = std::filesystem::temp_directory_path() / ("bench_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ::setenv("OSTREL_RESOURCE_PATH", m_folder.c_str(), 1);
        const char* names[3] = {"regular.font", "bold.font", "small.font"};
        const unsigned sizes[3] = {16, 18, 12};
        for (int i = 0; i < 3; ++i) {
            tools::FontBuildOptions options;
            options.pixelSize = sizes[i];
            options.codePoints = tools::DefaultFontCodePoints();
            const auto bytes = tools::WriteFont(tools::BuildFontSource(tools::FontFace(OSTREL_BENCH_TTF), options));
            std::ofstream(m_folder / names[i], std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            m_fonts[i] = Font::CreateByName(names[i]);
        }
        m_set.SetSlot(0, m_fonts[0], m_fonts[1], nullptr, nullptr, '?', 0);
        m_set.SetSlot(1, m_fonts[2], nullptr, nullptr, nullptr, '?', 1);

        const std::string piece = "<b>Stage</b> complete: <1>press any button</1> to go on - coins 42/100. ";
        while (m_characters.size() < kCharacters) {
            m_text += piece;
            const Reference<Format> format = Format::Create();
            format->AppendMarkup(m_set, m_text.c_str(), kNoLimit, kNoLimit);
            m_characters.clear();
            for (std::size_t i = 0; i < format->Count(); ++i)
                m_characters.push_back({format->Queued(i).font.Get(), format->Queued(i).codePoint});
        }

        m_context = Gx::ThreadContext::MakeRef();
        ID3D11Device* device = m_context->GetDevice().Get();
        D3D11_TEXTURE2D_DESC desc = {
            kWidth, kHeight, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET};
        device->CreateTexture2D(&desc, nullptr, m_target.Put());
        device->CreateRenderTargetView(m_target.Get(), nullptr, m_targetView.Put());
        m_depth = D3d::CreateDepthTexture(device, kWidth, kHeight);
        m_depthView = D3d::CreateDepthStencilView(device, m_depth.Get());
    }

    ~TextFrames()
    {
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    std::size_t CharacterCount() const { return m_characters.size(); }

    void Layout()
    {
        Begin();
        TextLayout layout;
        LayoutMarkupText(m_text.c_str(), kNoLimit, kNoLimit, m_set, 1200, Format::kAlignCentre, 0, layout);
        Xfm<2, float> placement;
        DrawText2D(placement.Identity(), layout, std::uint32_t(-1), 0xFFFFFF, 255);
        m_context->Submit();
    }

    // The text laid out once, then drawn at the scale and submitted.
    void DrawAt(float scale)
    {
        if (m_laidOut.GlyphCount() == 0)
            LayoutMarkupText(m_text.c_str(), kNoLimit, kNoLimit, m_set, 1200, Format::kAlignCentre, 0, m_laidOut);
        Begin();
        Xfm<2, float> placement;
        placement.Identity();
        placement.basis.m[0][0] = placement.basis.m[1][1] = scale;
        DrawText2D(placement, m_laidOut, std::uint32_t(-1), 0xFFFFFF, 255);
        m_context->Submit();
    }

    void PlainLoop()
    {
        Begin();
        Xfm<3, float> placed;
        placed.Identity();
        int x = 0, y = 320;
        for (const Character& c : m_characters) {
            const std::uint32_t index = c.font->FindGlyph(c.codePoint, 0);
            const FontGlyph glyph = c.font->Glyph(index);
            if (x + glyph.width > 1200) {
                x = 0;
                y -= 20;
            }
            placed.t = {float(x - 600), float(y - glyph.drop), 0.0f};
            const Reference<GlyphTexture> texture = GlyphTexture::Get(*c.font, index, -1);
            GlyphTexture::Draw(texture.Get(), placed, true, 0xFFFFFF, 255);
            x += glyph.width + glyph.spaceAfter;
        }
        m_context->Submit();
    }

private:
    void Begin()
    {
        Gx::BeginThreadFrame(*m_context);
        Gx::HACK_SetRenderTarget(m_targetView.Get(), m_depthView.Get());
        Gx::SetViewport(float(kWidth), float(kHeight));
        Gx::ClearRenderTarget(0x000000);
        Gx::SetProjectionMatrix(Gx::MakeOrthographic(-640, 640, -360, 360, 0, 1));
        Xfm<3, float> view;
        Gx::SetViewXfm(view.Identity());
    }

    std::filesystem::path m_folder;
    Reference<Font> m_fonts[3];
    FontSet m_set;
    std::string m_text;
    TextLayout m_laidOut;
    std::vector<Character> m_characters;
    std::shared_ptr<Gx::ThreadContext> m_context;
    ComPtr<ID3D11Texture2D> m_target, m_depth;
    ComPtr<ID3D11RenderTargetView> m_targetView;
    ComPtr<ID3D11DepthStencilView> m_depthView;
};

// The processor time of each of the two frames, summed over the iterations, drawn in turn.
template <class First, class Second>
std::pair<double, double> TimeInTurn(benchmark::State& state, First first, Second second)
{
    double firstSeconds = 0, secondSeconds = 0;
    using Clock = bench::ThreadClock;
    for (auto _ : state) {
        auto start = Clock::now();
        first();
        firstSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        second();
        secondSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return {firstSeconds, secondSeconds};
}

void TextLayoutAndDraw(benchmark::State& state)
{
    TextFrames frames;
    const auto [layoutSeconds, plainSeconds] = TimeInTurn(
        state, [&] { frames.Layout(); }, [&] { frames.PlainLoop(); });
    const double count = double(state.iterations());
    state.counters["characters"] = double(frames.CharacterCount());
    state.counters["layout_ms"] = layoutSeconds / count * 1000;
    state.counters["plain_ms"] = plainSeconds / count * 1000;
    state.counters["ratio"] = layoutSeconds / plainSeconds;
}
BENCHMARK(TextLayoutAndDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void TextDrawnSmaller(benchmark::State& state)
{
    TextFrames frames;
    const auto [smallerSeconds, fullSeconds] = TimeInTurn(
        state, [&] { frames.DrawAt(0.725f); }, [&] { frames.DrawAt(1.0f); });
    const double count = double(state.iterations());
    state.counters["smaller_ms"] = smallerSeconds / count * 1000;
    state.counters["full_ms"] = fullSeconds / count * 1000;
    state.counters["ratio"] = smallerSeconds / fullSeconds;
    state.SetLabel("text at 0.725 over text at its size");
}
BENCHMARK(TextDrawnSmaller)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
