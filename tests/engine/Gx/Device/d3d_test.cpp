// Creation wrappers, their failure texts and the present rules, on the recording backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Gx/Device/D3d.h"
#include "Gx/Device/DxException.h"
#include "d3d11/recording.h"

namespace {

using Ostrel::ComPtr;
using platform::d3d11::Recorder;
using testing::ElementsAre;
using testing::StartsWith;

// The callers pass sizeof, which counts the closing NUL as part of the length.
const char kShader[] = "#version 330 core\nvoid main() {}\n";
const std::uint8_t kBytes[16] = {};
// An arbitrary value and not a real window. It is there to be read back from the swap chain's
// description.
const HWND kWindow = reinterpret_cast<HWND>(0x5678);

class GxDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::d3d11::InstallBackend(recorder);
        device = Ostrel::CreateD3dDevice(nullptr);
        // The temporary DXGI device lives until the end of this statement, long enough for the
        // call that uses its raw pointer.
        chain = Ostrel::CreateSwapChain(Ostrel::D3d::GetDxgiDevice(device.Get()).Get(), kWindow, 640, 360);
        // Creating the device and the chain logs calls of its own; clearing them leaves each test
        // with just what it causes.
        recorder->ClearLog();
    }
    void TearDown() override { platform::d3d11::InstallBackend(nullptr); }

    // The log without the lines that describe made objects.
    std::vector<std::string> Calls() const
    {
        // Leaves the bare calls, so that a test can list them exactly without depending on the
        // numbers given to objects.
        std::vector<std::string> calls;
        for (const std::string& line : recorder->Log())
            if (line.find('#') == std::string::npos)
                calls.push_back(line);
        return calls;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    ComPtr<ID3D11Device> device;
    ComPtr<IDXGISwapChain> chain;
};

TEST(DxExceptionTest, TextIsTheMessageThenTheCodesNameAndDescription)
{
    // Static, so that the hook's lambda can write to it without a capture.
    static std::string hooked;
    Ostrel::SetExceptionHook([](const std::exception& e) { hooked = e.what(); });
    const std::string expected =
        "Gx : FinishCommandList() failed\nE_OUTOFMEMORY:\nThere was not enough memory to complete the call.";
    try {
        Ostrel::ThrowDx("Gx : FinishCommandList() failed", E_OUTOFMEMORY);
        FAIL() << "no exception";
    } catch (const Ostrel::DxException& e) {
        EXPECT_EQ(expected, e.what());
    }
    // The hook sees the same full text as the catch block, description included.
    EXPECT_EQ(expected, hooked);
    // The hook is set for the whole process, so it is removed before other tests throw.
    Ostrel::SetExceptionHook(nullptr);
}

TEST_F(GxDeviceTest, EachFailedCallThrowsItsMessage)
{
    // One row per failure: the calls to fail, the action that should run into the failure, and the
    // first line of the text it must throw.
    struct Case {
        std::vector<const char*> fail;  // calls to fail, in turn; "" lets one through
        std::function<void()> action;
        const char* message;
    };
    ID3D11Device* d = device.Get();
    IDXGISwapChain* c = chain.Get();
    // Made before any failure is queued, because the CreateDepthStencilView row needs a valid
    // texture.
    const ComPtr<ID3D11Texture2D> depth = Ostrel::D3d::CreateDepthTexture(d, 64, 32);
    // Serves as the action of the QueryInterface row and as a helper in the CreateSwapChain rows.
    // There it runs before the call that fails, and the ComPtr it returns lives until the whole
    // call is over.
    const auto dxgi = [&] { return Ostrel::D3d::GetDxgiDevice(d); };
    const Case cases[] = {
        {{"D3D11CreateDevice"}, [] { Ostrel::CreateD3dDevice(nullptr); }, "D3d : D3D11CreateDevice() failed"},
        {{"QueryInterface"}, dxgi, "D3d : QueryInterface() failed, ID3D11Device to IDXGIDevice1"},
        {{"GetDevice"}, [&] { Ostrel::D3d::CreateRenderTargetView(c); }, "D3d : IDXGISwapChain::GetDevice() failed"},
        {{"CreateRenderTargetView"},
         [&] { Ostrel::D3d::CreateRenderTargetView(c); },
         "D3d : ID3D11Device::CreateRenderTargetView() failed"},
        {{"GetBuffer"}, [&] { Ostrel::D3d::CreateRenderTargetView(c); }, "Dxgi : IDXGISwapChain::GetBuffer() failed"},
        {{"CreateTexture2D"}, [&] { Ostrel::D3d::CreateDepthTexture(d, 8, 8); }, "D3d : CreateTexture2D() failed"},
        {{"CreateDepthStencilView"},
         [&] { Ostrel::D3d::CreateDepthStencilView(d, depth.Get()); },
         "D3d : CreateDepthStencilView() failed"},
        {{"CreateVertexShader"},
         [&] { Ostrel::D3d::CreateVertexShader(d, kShader, sizeof kShader); },
         "D3d : CreateVertexShader() failed"},
        {{"CreatePixelShader"},
         [&] { Ostrel::D3d::CreatePixelShader(d, kShader, sizeof kShader); },
         "D3d : CreatePixelShader() failed"},
        {{"CreateBuffer"},
         [&] { Ostrel::D3d::CreateVertexBuffer(d, kBytes, 16); },
         "D3d : ID3D11Device::CreateBuffer() failed"},
        {{"CreateBuffer"},
         [&] { Ostrel::D3d::CreateIndexBuffer(d, kBytes, 16); },
         "D3d : ID3D11Device::CreateBuffer() failed"},
        {{"CreateBuffer"},
         [&] { Ostrel::D3d::CreateDynamicVertexBuffer(d, nullptr, 16); },
         "D3d : ID3D11Device::CreateBuffer() failed"},
        {{"CreateBuffer"},
         [&] { Ostrel::D3d::CreateDynamicIndexBuffer(d, kBytes, 16); },
         "D3d : ID3D11Device::CreateBuffer() failed"},
        {{"GetParent"},
         [&] { Ostrel::CreateSwapChain(dxgi().Get(), kWindow, 8, 8); },
         "Dxgi : GetParent() failed, IDXGIAdapter1 from IDXGIDevice1"},
        {{"", "GetParent"},
         [&] { Ostrel::CreateSwapChain(dxgi().Get(), kWindow, 8, 8); },
         "Dxgi : GetParent() failed, IDXGIFactory1 from IDXGIAdapter1"},
        {{"CreateSwapChain"},
         [&] { Ostrel::CreateSwapChain(dxgi().Get(), kWindow, 8, 8); },
         "Dxgi : CreateSwapChain() failed!"},
        {{"MakeWindowAssociation"},
         [&] { Ostrel::CreateSwapChain(dxgi().Get(), kWindow, 8, 8); },
         "Dxgi : MakeWindowAssociation() failed!"},
        {{"GetContainingOutput"},
         [&] { Ostrel::Dxgi::GetContainingOutput(c); },
         "Dxgi : GetContainingOutput() failed!"},
        {{"GetBuffer"}, [&] { Ostrel::Dxgi::GetBackBuffer(c); }, "Dxgi : IDXGISwapChain::GetBuffer() failed"},
        {{"GetDesc"}, [&] { Ostrel::PresentFrame(c, true); }, "Dxgi : IDXGISwapChain::GetDesc() failed!"},
        {{"GetContainingOutput"},
         [&] { Ostrel::PresentFrame(c, true); },
         "Dxgi : IDXGISwapChain::GetContainingOutput() failed!"},
        {{"Present"}, [&] { Ostrel::PresentFrame(c, false); }, "Dxgi : IDXGISwapChain::Present() failed!"},
        {{"WaitForVBlank"}, [&] { Ostrel::PresentFrame(c, true); }, "Dxgi : IDXGIOutput::WaitForVBlank() failed!"},
    };
    for (const Case& test : cases) {
        // An empty entry has no name of its own, so it borrows that of the last entry, which has
        // to be a real call.
        const std::string failing = test.fail.back();
        for (const char* call : test.fail)
            recorder->FailNext(*call ? call : failing, *call ? DXGI_ERROR_DEVICE_REMOVED : S_OK);
        try {
            test.action();
            // ADD_FAILURE does not leave the function, so the remaining rows still run.
            ADD_FAILURE() << "no exception for " << test.message;
        } catch (const Ostrel::DxException& e) {
            // Just the beginning is compared, as the code's description follows.
            EXPECT_THAT(e.what(), StartsWith(std::string(test.message) + "\nDXGI_ERROR_DEVICE_REMOVED:\n"));
        }
    }
}

TEST_F(GxDeviceTest, ObjectsAreMadeWithTheSettingsOfTheSystem)
{
    // The size and the window must be those that SetUp passed in; the format, the buffer count and
    // the windowed state are chosen by CreateSwapChain.
    DXGI_SWAP_CHAIN_DESC desc = {};
    ASSERT_EQ(S_OK, chain->GetDesc(&desc));
    EXPECT_EQ(640u, desc.BufferDesc.Width);
    EXPECT_EQ(360u, desc.BufferDesc.Height);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, desc.BufferDesc.Format);
    EXPECT_EQ(2u, desc.BufferCount);
    EXPECT_EQ(kWindow, desc.OutputWindow);
    EXPECT_EQ(TRUE, desc.Windowed);

    ID3D11Device* d = device.Get();
    const auto depth = Ostrel::D3d::CreateDepthTexture(d, 64, 32);
    // The returned objects are dropped at once, because the check below reads the log. The order
    // of these calls is the order of the expected entries.
    Ostrel::D3d::CreateVertexBuffer(d, kBytes, 16);
    Ostrel::D3d::CreateIndexBuffer(d, kBytes, 16);
    Ostrel::D3d::CreateDynamicVertexBuffer(d, nullptr, 32);
    Ostrel::D3d::CreateDynamicIndexBuffer(d, nullptr, 32);
    std::vector<std::string> made;
    // Descriptions start at the brace. Cutting there leaves out the object's name and number, so
    // the comparison covers the settings alone.
    for (const std::string& line : recorder->Log())
        if (line.find('{') != std::string::npos)
            made.push_back(line.substr(line.find('{')));
    // These are D3D11 values: usage 1 is immutable and 2 is dynamic, bind 0x1, 0x2 and 0x40 are
    // vertex buffer, index buffer and depth stencil, and cpu 0x10000 is write access. An immutable
    // buffer needs its contents at creation, so those two calls pass kBytes while the dynamic ones
    // may pass null.
    EXPECT_THAT(made,
                ElementsAre("{64x32, format 45, usage 0, bind 0x40}", "{16 bytes, usage 1, bind 0x1, cpu 0x0}",
                            "{16 bytes, usage 1, bind 0x2, cpu 0x0}", "{32 bytes, usage 2, bind 0x1, cpu 0x10000}",
                            "{32 bytes, usage 2, bind 0x2, cpu 0x10000}"));
}

TEST_F(GxDeviceTest, PresentFrameWaitsAfterPresentingWindowedAndSyncsInFullScreen)
{
    Ostrel::PresentFrame(chain.Get(), false);
    // Without waiting, the chain's state does not matter, so not even GetDesc is called.
    EXPECT_THAT(Calls(), ElementsAre("Present(0, 0)"));
    recorder->ClearLog();
    Ostrel::PresentFrame(chain.Get(), true);
    // In a window the frame is presented with interval 0 and the wait is made on the output. The
    // output is fetched before Present, so a failure to find it throws before the frame is shown.
    EXPECT_THAT(Calls(), ElementsAre("GetDesc", "GetContainingOutput", "Present(0, 0)", "WaitForVBlank"));
    ASSERT_EQ(S_OK, chain->SetFullscreenState(TRUE, nullptr));
    // Cleared after the switch to full screen, so that call does not appear in the list.
    recorder->ClearLog();
    Ostrel::PresentFrame(chain.Get(), true);
    // In full screen the sync interval of 1 makes Present do the waiting, so neither the output
    // nor WaitForVBlank is needed.
    EXPECT_THAT(Calls(), ElementsAre("GetDesc", "Present(1, 0)"));
}

TEST_F(GxDeviceTest, PresentReturningASuccessStatusIsNoError)
{
    // FailNext sets whatever result it is given. DXGI_STATUS_OCCLUDED is a status other than S_OK
    // but not negative, so a test for failure lets it through, while a comparison with S_OK would
    // throw.
    recorder->FailNext("Present", DXGI_STATUS_OCCLUDED);
    EXPECT_NO_THROW(Ostrel::PresentFrame(chain.Get(), false));
}

}  // namespace
