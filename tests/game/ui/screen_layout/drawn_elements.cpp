/*
 * Turns the draw calls of one scene frame into rectangles by watching a recording Direct3D 11
 * backend. The constructor puts the recorder in place before the graphics context is made, and the
 * destructor takes the two down in reverse order. In between, draw hangs an observer on the
 * recorder while the scene draws and the context submits; at each draw call it reads the buffers
 * and appends that call's quads to the result.
 */
#include "drawn_elements.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "Gx/BasicDraw/State.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace uitest {

namespace {

// Whole values only: 7 bytes read as 16-bit indices give 3 values and the last byte is dropped. T
// must be trivially copyable.
template <class T>
std::vector<T> read_as(const platform::d3d11::Bytes& bytes)
{
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The two as one rectangle when together they fill it exactly, as two tiles of a picture do.
std::optional<drawn_rect> tiled(const drawn_rect& a, const drawn_rect& b)
{
    const drawn_rect both = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    // Edges are compared exactly: {0, 0, 64, 32} and {64, 0, 100, 32} join to {0, 0, 100, 32}, but
    // not if the second started at 63.
    const bool side_by_side = a.y0 == b.y0 && a.y1 == b.y1 && (a.x1 == b.x0 || b.x1 == a.x0);
    const bool stacked = a.x0 == b.x0 && a.x1 == b.x1 && (a.y1 == b.y0 || b.y1 == a.y0);
    return side_by_side || stacked ? std::optional(both) : std::nullopt;
}

}  // namespace

draw_capture::draw_capture()
{
    platform::d3d11::InstallBackend(m_recorder);
    m_context = Ostrel::Gx::ThreadContext::MakeRef();
}

draw_capture::~draw_capture()
{
    m_recorder->SetDrawObserver(nullptr);
    m_context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

std::vector<drawn_rect> draw_capture::draw(Ostrel::Ui::Scene& scene)
{
    const auto* basic =
        static_cast<Ostrel::BasicDraw::ThreadState*>(Ostrel::ThreadContextRecord::Current()->basicDrawState);
    std::vector<drawn_rect> drawn;
    m_recorder->SetDrawObserver([&] {
        const platform::d3d11::PipelineState state = m_recorder->CurrentState();
        // Models draw through buffers of their own.
        if (state.vertexBuffers[0].Get() != basic->vertexBuffer.Get() || !state.indexBuffer)
            return;
        const platform::d3d11::command::Draw call = m_recorder->CurrentDraw();
        const auto vertices = read_as<Ostrel::BasicDraw::Vertex>(m_recorder->Contents(basic->vertexBuffer.Get()));
        const auto indices = read_as<std::uint16_t>(m_recorder->Contents(state.indexBuffer.Get()));
        // Joining stops at this mark, so a quad never merges with one of an earlier draw call.
        const std::size_t first = drawn.size();
        // Six indices a quad.
        for (UINT quad = call.startIndex; quad + 6 <= call.startIndex + call.indexCount; quad += 6) {
            // Inside out to begin with, so that the first vertex sets all four edges.
            drawn_rect rect = {1e30f, 1e30f, -1e30f, -1e30f};
            for (UINT i = quad; i < quad + 6; ++i) {
                const auto& v = vertices.at(std::size_t(indices.at(i)) + std::size_t(call.baseVertex));
                rect = {std::min(rect.x0, v.x), std::min(rect.y0, v.y), std::max(rect.x1, v.x), std::max(rect.y1, v.y)};
            }
            drawn.push_back(rect);
            // Tiles come row by row: a row joins the rows before it once it is whole.
            while (drawn.size() >= first + 2) {
                // With four tiles, the second joins the first into a row, the third matches
                // neither edge pair and waits, and the fourth completes its row, which then joins
                // the row above on the next pass.
                const std::optional<drawn_rect> joined = tiled(drawn[drawn.size() - 2], drawn.back());
                if (!joined)
                    break;
                drawn.pop_back();
                drawn.back() = *joined;
            }
        }
    });
    scene.Layer(0)->Draw();
    m_context->Submit();
    // The observer refers to locals of this function, so it is removed before they go.
    m_recorder->SetDrawObserver(nullptr);
    return drawn;
}

}  // namespace uitest
