// Call streams of the stand-in, checked on the recording backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "d3d11/comptr.h"
#include "d3d11/d3d11.h"
#include "d3d11/dxerr.h"
#include "d3d11/recording.h"
#include "swap_chain.h"

using platform::ComPtr;
using platform::d3d11::Recorder;
using testing::ElementsAre;

namespace {

// Runs Direct3D 11 calls against a recording backend and checks the log, the buffer bytes and the
// bound state that come out. Each fixture installs its own recorder, then makes a device, its
// immediate context and one deferred context. Tests record on the deferred context. Execute then
// closes the list and replays it on the immediate one, and draw observers run during that replay,
// not while recording. The last test needs no device and checks the error text functions alone.
class RecordingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend goes in before the device is created, so that the device and both contexts
        // work on this test's recorder.
        platform::d3d11::InstallBackend(recorder);
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_9_1;
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                          device.ReleaseAndGetAddressOf(), nullptr, nullptr));
        device->GetImmediateContext(immediate.ReleaseAndGetAddressOf());
        ASSERT_EQ(S_OK, device->CreateDeferredContext(0, deferred.ReleaseAndGetAddressOf()));
    }
    // Runs before the fixture's members are destroyed, so the device and contexts are still alive
    // when the backend is taken out.
    void TearDown() override { platform::d3d11::InstallBackend(nullptr); }

    // Dynamic usage with CPU write access is what lets Write map the buffer. The check is an
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    ComPtr<ID3D11Buffer> DynamicVertexBuffer(UINT size)
    {
        const D3D11_BUFFER_DESC desc = {size, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE};
        ComPtr<ID3D11Buffer> buffer;
        EXPECT_EQ(S_OK, device->CreateBuffer(&desc, nullptr, buffer.ReleaseAndGetAddressOf()));
        return buffer;
    }

    // Maps, copies and unmaps on the deferred context, and returns the result of Map so that tests
    // can check refusals. Nothing checks the range: `offset` plus the number of bytes must fit in
    // the buffer. Bytes outside that range are not touched here.
    HRESULT Write(ID3D11Buffer* buffer, D3D11_MAP type, UINT offset, std::vector<std::uint8_t> bytes)
    {
        D3D11_MAPPED_SUBRESOURCE mapped;
        const HRESULT hr = deferred->Map(buffer, 0, type, 0, &mapped);
        // A refused Map gives no memory to write to, so both the copy and the Unmap depend on
        // success.
        if (SUCCEEDED(hr)) {
            std::memcpy(static_cast<std::uint8_t*>(mapped.pData) + offset, bytes.data(), bytes.size());
            deferred->Unmap(buffer, 0);
        }
        return hr;
    }

    // Both FALSE arguments ask for no state to be restored, so bindings must be set again before
    // further draws that need them. The list is released on return. A failed ASSERT in here leaves
    // only this helper, not the calling test.
    void Execute()
    {
        ComPtr<ID3D11CommandList> list;
        ASSERT_EQ(S_OK, deferred->FinishCommandList(FALSE, list.ReleaseAndGetAddressOf()));
        immediate->ExecuteCommandList(list.Get(), FALSE);
    }

    // Picks the log lines that start with `prefix` and cuts it off, so a call logged under a
    // context's name can be compared directly with the same call logged under "replay ".
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recorder->Log())
            if (line.starts_with(prefix))
                lines.push_back(line.substr(prefix.size()));
        return lines;
    }

    // Shared with the installed backend; tests keep using it to read the log, set observers and
    // force failures.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> immediate;
    ComPtr<ID3D11DeviceContext> deferred;
};

TEST_F(RecordingTest, CommandListReplaysWhatTheDeferredContextRecordedInOrder)
{
    const auto buffer = DynamicVertexBuffer(64);
    ID3D11Buffer* buffers[] = {buffer.Get()};
    const UINT strides[] = {24}, offsets[] = {0};
    const D3D11_VIEWPORT viewport = {0, 0, 640, 480, 0, 1};
    deferred->IASetVertexBuffers(0, 1, buffers, strides, offsets);
    deferred->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    deferred->RSSetViewports(1, &viewport);
    deferred->DrawIndexed(6, 0, 0);
    deferred->DrawIndexedInstanced(6, 3, 0, 2, 0);
    // The space belongs to the prefix, so Lines strips it too and leaves the bare call text.
    const std::string context = Recorder::Name(deferred.Get()) + " ";
    // Taken before Execute as a copy, so the lines logged during replay cannot change it.
    const std::vector<std::string> recorded = Lines(context);
    ASSERT_EQ(5u, recorded.size());
    // Recording alone must replay nothing; the replay lines may appear only once the list is
    // executed.
    EXPECT_TRUE(Lines("replay ").empty());

    Execute();

    EXPECT_EQ(recorded, Lines("replay "));
    // Pins the exact text as well, since two equally wrong streams would pass the comparison
    // above. The topology is logged as a number: TRIANGLELIST is 4.
    EXPECT_THAT(recorded,
                ElementsAre("IASetVertexBuffers(0, [" + Recorder::Name(buffer.Get()) + " stride 24 offset 0])",
                            "IASetPrimitiveTopology(4)", "RSSetViewports(0 0 640 480 0 1)", "DrawIndexed(6, 0, 0)",
                            "DrawIndexedInstanced(6, 3, 0, 2, 0)"));
}

// Both writes are recorded before either draw is replayed. If the two discards shared one block,
// the first draw would already see 5, 6, 7, 8.
TEST_F(RecordingTest, MapDiscardGivesEachDrawTheBytesWrittenForIt)
{
    const auto buffer = DynamicVertexBuffer(4);
    std::vector<std::vector<std::uint8_t>> seen;
    recorder->SetDrawObserver([&] { seen.push_back(recorder->Contents(buffer.Get())); });
    ASSERT_EQ(S_OK, Write(buffer.Get(), D3D11_MAP_WRITE_DISCARD, 0, {1, 2, 3, 4}));
    deferred->DrawIndexed(3, 0, 0);
    ASSERT_EQ(S_OK, Write(buffer.Get(), D3D11_MAP_WRITE_DISCARD, 0, {5, 6, 7, 8}));
    deferred->DrawIndexed(3, 0, 0);
    Execute();
    EXPECT_THAT(seen, ElementsAre(ElementsAre(1, 2, 3, 4), ElementsAre(5, 6, 7, 8)));
}

TEST_F(RecordingTest, ADrawObserverSeesTheDrawAndTheBuffersItReads)
{
    const auto buffer = DynamicVertexBuffer(4);
    ID3D11Buffer* const buffers[] = {buffer.Get()};
    const UINT stride = 24, offset = 0;
    deferred->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    std::vector<std::pair<UINT, INT>> draws;
    std::vector<std::string> bound;
    // The lambda holds references to the local vectors, so they must outlive the Execute call that
    // triggers it.
    recorder->SetDrawObserver([&] {
        draws.emplace_back(recorder->CurrentDraw().indexCount, recorder->CurrentDraw().baseVertex);
        bound.push_back(Recorder::Name(recorder->CurrentState().vertexBuffers[0].Get()));
    });
    deferred->DrawIndexed(3, 0, 0);
    deferred->DrawIndexed(6, 0, 4);
    Execute();
    // The pairs are index count and base vertex: DrawIndexed(6, 0, 4) gives {6, 4}, its start
    // index of 0 being left out.
    EXPECT_THAT(draws, ElementsAre(std::pair<UINT, INT>{3, 0}, std::pair<UINT, INT>{6, 4}));
    EXPECT_THAT(bound, ElementsAre(Recorder::Name(buffer.Get()), Recorder::Name(buffer.Get())));
}

TEST_F(RecordingTest, MapNoOverwriteAddsToTheBlockOfTheLastDiscard)
{
    const auto buffer = DynamicVertexBuffer(4);
    std::vector<std::vector<std::uint8_t>> seen;
    recorder->SetDrawObserver([&] { seen.push_back(recorder->Contents(buffer.Get())); });
    ASSERT_EQ(S_OK, Write(buffer.Get(), D3D11_MAP_WRITE_DISCARD, 0, {1, 2}));
    deferred->DrawIndexed(3, 0, 0);
    // Starts at byte 2, behind the two bytes already handed to the first draw, which is the
    // promise NO_OVERWRITE makes.
    ASSERT_EQ(S_OK, Write(buffer.Get(), D3D11_MAP_WRITE_NO_OVERWRITE, 2, {3, 4}));
    deferred->DrawIndexed(3, 0, 0);
    Execute();
    ASSERT_EQ(2u, seen.size());
    // Only the first two bytes are checked for the first draw. The later write goes to the same
    // block and is made before replay, so bytes 2 and 3 may already hold 3 and 4.
    EXPECT_THAT(std::vector<std::uint8_t>(seen[0].begin(), seen[0].begin() + 2), ElementsAre(1, 2));
    EXPECT_THAT(seen[1], ElementsAre(1, 2, 3, 4));
    // The replayed Unmap names the map type, which shows that the second write was carried as an
    // addition and not as another discard.
    EXPECT_THAT(Lines("replay Unmap"), ElementsAre("(" + Recorder::Name(buffer.Get()) + ", DISCARD)",
                                                   "(" + Recorder::Name(buffer.Get()) + ", NO_OVERWRITE)"));
}

TEST_F(RecordingTest, MapRejectsWhatADeferredContextCannotWrite)
{
    const auto buffer = DynamicVertexBuffer(4);
    // Nothing was discarded in this list yet, so there is nothing to add to.
    EXPECT_EQ(E_INVALIDARG, Write(buffer.Get(), D3D11_MAP_WRITE_NO_OVERWRITE, 0, {1}));
    const std::uint8_t data[16] = {};
    // An immutable buffer must get its contents at creation, so this one needs initial data even
    // though the test never reads it.
    const D3D11_SUBRESOURCE_DATA initial = {data};
    const D3D11_BUFFER_DESC desc = {16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER};
    ComPtr<ID3D11Buffer> immutable;
    ASSERT_EQ(S_OK, device->CreateBuffer(&desc, &initial, immutable.ReleaseAndGetAddressOf()));
    EXPECT_EQ(E_INVALIDARG, Write(immutable.Get(), D3D11_MAP_WRITE_DISCARD, 0, {1}));
    // A finished list ends what the context had discarded.
    ASSERT_EQ(S_OK, Write(buffer.Get(), D3D11_MAP_WRITE_DISCARD, 0, {1}));
    Execute();
    EXPECT_EQ(E_INVALIDARG, Write(buffer.Get(), D3D11_MAP_WRITE_NO_OVERWRITE, 1, {2}));
}

TEST_F(RecordingTest, DiscardHandsOutZeroedBytesThatNothingElseHolds)
{
    // The blocks of a gone list are handed out again, but the backend still holds the last
    // block written to each buffer.
    const auto first = DynamicVertexBuffer(4), second = DynamicVertexBuffer(4);
    // Two discards in one list use two blocks. After replay the buffer's contents are 5, 6, 7, 8,
    // while the block with 1, 2, 3, 4 is free for reuse.
    ASSERT_EQ(S_OK, Write(first.Get(), D3D11_MAP_WRITE_DISCARD, 0, {1, 2, 3, 4}));
    ASSERT_EQ(S_OK, Write(first.Get(), D3D11_MAP_WRITE_DISCARD, 0, {5, 6, 7, 8}));
    Execute();
    for (ID3D11Buffer* buffer : {first.Get(), second.Get()}) {
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Maps directly instead of through Write, because the fresh bytes have to be read before
        // anything is copied over them.
        ASSERT_EQ(S_OK, deferred->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped));
        const auto* bytes = static_cast<const std::uint8_t*>(mapped.pData);
        EXPECT_THAT(std::vector<std::uint8_t>(bytes, bytes + 4), ElementsAre(0, 0, 0, 0));
        std::memset(mapped.pData, 9, 4);
        deferred->Unmap(buffer, 0);
    }
    // The nines are recorded but not yet replayed, so the old contents must still stand. Had the
    // discard handed out the block the backend holds, nines would show here already.
    EXPECT_THAT(recorder->Contents(first.Get()), ElementsAre(5, 6, 7, 8));
    Execute();
    EXPECT_THAT(recorder->Contents(first.Get()), ElementsAre(9, 9, 9, 9));
    EXPECT_THAT(recorder->Contents(second.Get()), ElementsAre(9, 9, 9, 9));
}

TEST_F(RecordingTest, OMGetRenderTargetsReadsWhatTheDeferredContextRecorded)
{
    D3D11_TEXTURE2D_DESC desc = {
        64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET};
    ComPtr<ID3D11Texture2D> colour, depth;
    ASSERT_EQ(S_OK, device->CreateTexture2D(&desc, nullptr, colour.ReleaseAndGetAddressOf()));
    // The same description serves both textures; only the format and the bind flag differ, so size
    // and sample count match as they must for views bound together.
    desc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    desc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    ASSERT_EQ(S_OK, device->CreateTexture2D(&desc, nullptr, depth.ReleaseAndGetAddressOf()));
    ComPtr<ID3D11RenderTargetView> target;
    ComPtr<ID3D11DepthStencilView> depthView;
    ASSERT_EQ(S_OK, device->CreateRenderTargetView(colour.Get(), nullptr, target.ReleaseAndGetAddressOf()));
    ASSERT_EQ(S_OK, device->CreateDepthStencilView(depth.Get(), nullptr, depthView.ReleaseAndGetAddressOf()));

    ID3D11RenderTargetView* targets[] = {target.Get()};
    deferred->OMSetRenderTargets(1, targets, depthView.Get());
    ID3D11RenderTargetView* gotTarget = nullptr;
    ID3D11DepthStencilView* gotDepth = nullptr;
    deferred->OMGetRenderTargets(1, &gotTarget, &gotDepth);
    EXPECT_EQ(target.Get(), gotTarget);
    EXPECT_EQ(depthView.Get(), gotDepth);
    // OMGetRenderTargets adds a reference to each view it returns. These temporaries take the
    // references over and drop them at once, while `target` and `depthView` keep the views alive.
    ComPtr<ID3D11RenderTargetView>::Adopt(gotTarget);
    ComPtr<ID3D11DepthStencilView>::Adopt(gotDepth);

    // Finishing the list leaves the deferred context, and executing it the immediate one,
    // in the cleared state.
    Execute();
    for (ID3D11DeviceContext* context : {deferred.Get(), immediate.Get()}) {
        // Both variables still hold the earlier addresses, so the checks pass only if the call
        // writes null for empty slots.
        context->OMGetRenderTargets(1, &gotTarget, &gotDepth);
        EXPECT_EQ(nullptr, gotTarget);
        EXPECT_EQ(nullptr, gotDepth);
    }
}

TEST_F(RecordingTest, ForcedFailureHitsTheNextCallOfThatNameOnly)
{
    recorder->FailNext("CreateBuffer", E_OUTOFMEMORY);
    const D3D11_BUFFER_DESC desc = {16, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE};
    // A non-null dummy that must never be dereferenced or released. It proves that the failing
    // call itself clears the output; a ComPtr would have been null beforehand.
    ID3D11Buffer* buffer = reinterpret_cast<ID3D11Buffer*>(1);
    EXPECT_EQ(E_OUTOFMEMORY, device->CreateBuffer(&desc, nullptr, &buffer));
    EXPECT_EQ(nullptr, buffer);
    ComPtr<ID3D11Buffer> second;
    // The forced failure was used up by the first call, so the same description now succeeds.
    EXPECT_EQ(S_OK, device->CreateBuffer(&desc, nullptr, second.ReleaseAndGetAddressOf()));
}

TEST_F(RecordingTest, InputLayoutMustFeedEveryInputOfTheVertexShader)
{
    // Shader inputs are named by semantic plus index, so {"POSITION", 0} feeds POSITION0. One
    // input has an explicit location and one has none, which covers both forms of declaration.
    const std::string shader = "#version 330 core\nin vec3 POSITION0;\nlayout(location = 1) in vec2 TEXCOORD1;\n"
                               "void main() { gl_Position = vec4(POSITION0, TEXCOORD1.x); }\n";
    const D3D11_INPUT_ELEMENT_DESC both[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"texcoord", 1, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ComPtr<ID3D11InputLayout> layout;
    EXPECT_EQ(S_OK, device->CreateInputLayout(both, 2, shader.data(), shader.size(), layout.ReleaseAndGetAddressOf()));
    // With a count of 1 only POSITION is offered, TEXCOORD1 stays unfed and the layout is refused.
    EXPECT_EQ(E_INVALIDARG,
              device->CreateInputLayout(both, 1, shader.data(), shader.size(), layout.ReleaseAndGetAddressOf()));
}

TEST_F(RecordingTest, SwapChainIsReachedThroughTheDxgiParentsAndResizesOnlyWithoutViews)
{
    ComPtr<IDXGISwapChain> chain;
    // The window handle is a made-up value, which the recording backend accepts.
    ASSERT_EQ(S_OK, CreateEngineSwapChain(device.Get(), reinterpret_cast<HWND>(0x1234), 0, 0, chain));
    DXGI_SWAP_CHAIN_DESC got = {};
    ASSERT_EQ(S_OK, chain->GetDesc(&got));
    EXPECT_EQ(1280u, got.BufferDesc.Width);  // a size of 0 takes the window's
    EXPECT_EQ(720u, got.BufferDesc.Height);
    EXPECT_EQ(TRUE, got.Windowed);

    ComPtr<ID3D11Texture2D> buffer;
    ASSERT_EQ(S_OK,
              chain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(buffer.ReleaseAndGetAddressOf())));
    ComPtr<ID3D11RenderTargetView> view;
    ASSERT_EQ(S_OK, device->CreateRenderTargetView(buffer.Get(), nullptr, view.ReleaseAndGetAddressOf()));
    // With the texture pointer gone, the view alone still refers to the back buffer, and that must
    // be enough to block the resize.
    buffer.Reset();
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, chain->ResizeBuffers(2, 320, 200, DXGI_FORMAT_R8G8B8A8_UNORM, 0));
    view.Reset();
    EXPECT_EQ(S_OK,
              chain->ResizeBuffers(2, 320, 200, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH));
    ASSERT_EQ(S_OK, chain->GetDesc(&got));
    EXPECT_EQ(320u, got.BufferDesc.Width);
    EXPECT_EQ(200u, got.BufferDesc.Height);
    EXPECT_EQ(DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH, got.Flags);

    ASSERT_EQ(S_OK, chain->SetFullscreenState(TRUE, nullptr));
    ASSERT_EQ(S_OK, chain->GetDesc(&got));
    EXPECT_EQ(FALSE, got.Windowed);
    // A refused switch must leave the state alone: the chain went fullscreen above, so Windowed
    // still reads FALSE after the failed return to a window.
    recorder->FailNext("SetFullscreenState", DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    EXPECT_EQ(DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, chain->SetFullscreenState(FALSE, nullptr));
    ASSERT_EQ(S_OK, chain->GetDesc(&got));
    EXPECT_EQ(FALSE, got.Windowed);
}

TEST(DxErrorText, NamesAndDescribesCodesAndCutsToTheBuffer)
{
    struct Case {
        HRESULT code;
        std::u16string name;
    };
    for (const Case& c : {Case{DXGI_ERROR_INVALID_CALL, u"DXGI_ERROR_INVALID_CALL"},
                          Case{DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, u"DXGI_ERROR_NOT_CURRENTLY_AVAILABLE"},
                          Case{E_OUTOFMEMORY, u"E_OUTOFMEMORY"}, Case{DXGI_STATUS_OCCLUDED, u"DXGI_STATUS_OCCLUDED"},
                          Case{static_cast<HRESULT>(0x80001234u), u"Unknown"}}) {
        EXPECT_EQ(c.name, DXGetErrorStringW(c.code));
        WCHAR description[2048];
        DXGetErrorDescriptionW(c.code, description, 2048);
        // The names are plain ASCII, so copying them character by character into a narrow string
        // is enough for the failure message.
        EXPECT_GT(std::char_traits<char16_t>::length(description), 10u) << std::string(c.name.begin(), c.name.end());
    }
    WCHAR unknown[64];
    DXGetErrorDescriptionW(static_cast<HRESULT>(0x80001234u), unknown, 64);
    EXPECT_EQ(u"Unknown result code 0x80001234.", std::u16string(unknown));
    // Room for four characters including the terminator, so three characters of the text remain:
    // "An ".
    WCHAR shortBuffer[4];
    DXGetErrorDescriptionW(E_FAIL, shortBuffer, 4);
    EXPECT_EQ(u"An ", std::u16string(shortBuffer));
}

}  // namespace
