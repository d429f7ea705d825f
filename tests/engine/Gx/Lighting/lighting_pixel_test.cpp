// Pixels of lit draws on the OpenGL backend (offscreen Mesa), read back from a 64x64 render
// target and compared with the lighting formula evaluated on the CPU: ambient light and the
// default inputs, one point light inside, at and beyond its radius, a light map with a diffuse
// texture and colour, a vertex colour, empty layers against white textures, and a two-bone strip
// bent by its second bone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Device/D3d.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "support/driver_environment.h"

namespace Ostrel::GfxSubsystem {
namespace {

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr UINT kSize = 64;

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t colour[4];
    float uv[2];
    float lightMapUv[2];
    std::uint8_t bones[4];
    std::uint8_t weights[4];
};

constexpr D3D11_INPUT_ELEMENT_DESC Element(const char* name, UINT index, DXGI_FORMAT format, UINT slot, UINT offset)
{
    return {name, index, format, slot, offset, D3D11_INPUT_PER_VERTEX_DATA, 0};
}

// Positions from the mesh, everything else from the default-attribute stream.
const D3D11_INPUT_ELEMENT_DESC kPositionsOnly[] = {
    Element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0),
    Element("NORMAL", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 12),
    Element("BONE_INDICES", 0, DXGI_FORMAT_R8G8B8A8_UINT, 1, 0),
    Element("BONE_WEIGHTS", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 16),
    Element("TEXCOORD", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8),
    Element("TEXCOORD", 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 8),
    Element("TANGENT", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0),
    Element("COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 4),
};

const D3D11_INPUT_ELEMENT_DESC kEverything[] = {
    Element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, offsetof(Vertex, position)),
    Element("NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, offsetof(Vertex, normal)),
    Element("COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, offsetof(Vertex, colour)),
    Element("TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, offsetof(Vertex, uv)),
    Element("TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 0, offsetof(Vertex, lightMapUv)),
    Element("BONE_INDICES", 0, DXGI_FORMAT_R8G8B8A8_UINT, 0, offsetof(Vertex, bones)),
    Element("BONE_WEIGHTS", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, offsetof(Vertex, weights)),
    Element("TANGENT", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0),
};

Vertex At(float x, float y, float z)
{
    return {{x, y, z}, {0, 0, 1}, {255, 255, 255, 255}, {0, 0}, {0, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}};
}

DrawConstants Constants()
{
    DrawConstants c = {};
    c.model.Identity();
    c.normalBasis.Identity();
    c.texCoord.Identity();
    for (float& e : c.colour)
        e = 1.0f;
    c.alphaMultiplier = 1.0f;
    for (auto& bone : c.bones)
        bone.Identity();
    return c;
}

Lighting AmbientOnly(float r, float g, float b)
{
    Lighting lighting = {};
    lighting.ambient[0] = r, lighting.ambient[1] = g, lighting.ambient[2] = b;
    return lighting;
}

// The strength of a point light at distance d on a surface facing it at the given cosine.
float PointLight(float d, float radius, float decay, float cosine)
{
    const float a = 1.0f / (1.0f + std::max(d - radius, 0.0f) / radius);
    return (a * (1.0f - decay) + a * a * decay) * std::max(cosine, 0.0f);
}

int Level(float value)
{
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

struct Rgb {
    int r, g, b;
};

class LightingPixelTest : public testing::Test {
protected:
    void SetUp() override
    {
        context = Gx::ThreadContext::MakeRef();
        device = context->GetDevice();
        target.emplace(*context, kSize, kSize);
    }
    void TearDown() override
    {
        meshes.clear();
        textures.clear();
        context.reset();
    }

    // A frame under the lighting, with half-extent world units across the target, looking
    // down -z from the origin.
    void Begin(const Lighting& lighting, float halfExtent)
    {
        SetLighting(lighting);
        target->Begin(0x000000, Gx::MakeOrthographic(-halfExtent, halfExtent, -halfExtent, halfExtent, 0, 10));
    }

    void Finish() { target->Finish(); }

    Rgb Pixel(int x, int y) const
    {
        const auto p = target->Pixel(x, y);
        return {p[0], p[1], p[2]};
    }

    void ExpectPixel(int x, int y, Rgb expected, int tolerance = 2) const
    {
        const Rgb got = Pixel(x, y);
        EXPECT_NEAR(got.r, expected.r, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(got.g, expected.g, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(got.b, expected.b, tolerance) << "at " << x << ", " << y;
    }

    ID3D11ShaderResourceView* Texel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
    {
        const std::uint8_t texel[4] = {r, g, b, a};
        D3D11_TEXTURE2D_DESC desc = {};
        desc.Width = desc.Height = 1;
        desc.MipLevels = desc.ArraySize = 1;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        desc.Usage = D3D11_USAGE_IMMUTABLE;
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        const D3D11_SUBRESOURCE_DATA data = {texel, 4, 0};
        ComPtr<ID3D11Texture2D> texture;
        EXPECT_EQ(device->CreateTexture2D(&desc, &data, texture.Put()), S_OK);
        ComPtr<ID3D11ShaderResourceView> view;
        EXPECT_EQ(device->CreateShaderResourceView(texture.Get(), nullptr, view.Put()), S_OK);
        textures.push_back(view);
        return view.Get();
    }

    // A key over new buffers of the vertices and indices, drawing both faces.
    template <std::size_t N>
    StateKey Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices,
                  const D3D11_INPUT_ELEMENT_DESC (&elements)[N])
    {
        MeshBuffers mesh;
        mesh.vertices = D3d::CreateVertexBuffer(device.Get(), vertices.data(), UINT(vertices.size() * sizeof(Vertex)));
        mesh.indices =
            D3d::CreateIndexBuffer(device.Get(), indices.data(), UINT(indices.size() * sizeof(std::uint16_t)));
        mesh.layout = CreateInputLayout(elements, N);
        meshes.push_back(mesh);
        StateKey key;
        key.rasterizer = kCullNone;
        key.vertexBuffer = mesh.vertices.Get();
        key.indexBuffer = mesh.indices.Get();
        key.inputLayout = mesh.layout.Get();
        return key;
    }

    // The target covered by a quad facing +z at depth -5.
    template <std::size_t N>
    StateKey Quad(float half, const D3D11_INPUT_ELEMENT_DESC (&elements)[N], std::uint8_t r = 255, std::uint8_t g = 255,
                  std::uint8_t b = 255)
    {
        std::vector<Vertex> vertices = {At(-half, -half, -5), At(half, -half, -5), At(-half, half, -5),
                                        At(half, half, -5)};
        for (Vertex& v : vertices) {
            v.colour[0] = r, v.colour[1] = g, v.colour[2] = b;
            v.lightMapUv[0] = v.uv[0] = v.position[0] > 0 ? 1.0f : 0.0f;
            v.lightMapUv[1] = v.uv[1] = v.position[1] > 0 ? 1.0f : 0.0f;
        }
        return Mesh(vertices, {0, 1, 2, 2, 1, 3}, elements);
    }

    struct MeshBuffers {
        ComPtr<ID3D11Buffer> vertices;
        ComPtr<ID3D11Buffer> indices;
        ComPtr<ID3D11InputLayout> layout;
    };

    std::shared_ptr<Gx::ThreadContext> context;
    ComPtr<ID3D11Device> device;
    std::optional<Testing::OffscreenTarget> target;
    std::vector<MeshBuffers> meshes;
    std::vector<ComPtr<ID3D11ShaderResourceView>> textures;
};

TEST_F(LightingPixelTest, AmbientLightWithTheDefaultInputs)
{
    Begin(AmbientOnly(0.4f, 0.6f, 0.8f), 32);
    SubmitDraw(Quad(32, kPositionsOnly), Constants(), sizeof(Vertex), 6);
    Finish();
    for (const int at : {1, 32, 62})
        ExpectPixel(at, at, {Level(0.4f), Level(0.6f), Level(0.8f)});
}

TEST_F(LightingPixelTest, PointLightInsideAtAndBeyondItsRadius)
{
    // The light stands over the quad's centre, so that its four corners see it at one distance
    // and one angle and the lit colour is the same across the quad.
    const float half = 32, height = 30;
    const float d = std::sqrt(height * height + 2 * half * half), cosine = height / d;
    struct Case {
        const char* what;
        float radius;
        float decay;
    };
    const Case cases[] = {{"inside", 100, 0},        {"inside, decaying", 100, 1}, {"at", d, 0},
                          {"beyond, linear", 20, 0}, {"beyond, square", 20, 1},    {"beyond, blended", 20, 0.5f}};
    const float ambient = 0.1f, colour[3] = {0.8f, 0.6f, 0.4f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lighting lighting = AmbientOnly(ambient, ambient, ambient);
        lighting.lights[1] = {{0, 0, -5 + height, c.radius}, {colour[0], colour[1], colour[2], c.decay}};
        Begin(lighting, half);
        SubmitDraw(Quad(half, kEverything), Constants(), sizeof(Vertex), 6);
        Finish();
        const float strength = PointLight(d, c.radius, c.decay, cosine);
        for (const int at : {2, 32, 61})
            ExpectPixel(at, at,
                        {Level(ambient + colour[0] * strength), Level(ambient + colour[1] * strength),
                         Level(ambient + colour[2] * strength)});
    }
}

TEST_F(LightingPixelTest, LightMapTimesDiffuseTimesColour)
{
    Begin(AmbientOnly(1, 1, 1), 32);
    StateKey key = Quad(32, kEverything);
    key.views[0] = Texel(255, 128, 200);
    key.views[4] = Texel(200, 100, 255);
    DrawConstants c = Constants();
    c.colour[0] = 0.5f;
    SubmitDraw(key, c, sizeof(Vertex), 6);
    Finish();
    ExpectPixel(32, 32, {Level(0.5f * 200 / 255), Level(128.0f / 255 * 100 / 255), Level(200.0f / 255)});
}

TEST_F(LightingPixelTest, VertexColourScalesTheLight)
{
    Begin(AmbientOnly(0.5f, 1, 1), 32);
    SubmitDraw(Quad(32, kEverything, 255, 128, 64), Constants(), sizeof(Vertex), 6);
    Finish();
    ExpectPixel(32, 32, {Level(0.5f), Level(128.0f / 255), Level(64.0f / 255)});
}

TEST_F(LightingPixelTest, EmptyLayersDrawAsWhiteTexturesInThemDo)
{
    // A light near one corner and a vertex colour per corner shade every pixel differently, and
    // a translucent diffuse texel and colour make the alpha count too.
    Lighting lighting = AmbientOnly(0.2f, 0.1f, 0.3f);
    lighting.lights[0] = {{-20, 10, 0, 15}, {0.9f, 0.7f, 0.5f, 0.5f}};
    const auto draw = [&](ID3D11ShaderResourceView* diffuse, ID3D11ShaderResourceView* lightMap) {
        Begin(lighting, 32);
        StateKey key = Quad(32, kEverything, 250, 131, 77);
        key.views[0] = diffuse;
        key.views[4] = lightMap;
        key.blend = kBlendAlpha;
        DrawConstants c = Constants();
        c.colour[0] = 0.7f, c.colour[1] = 0.45f, c.colour[3] = 0.6f;
        SubmitDraw(key, c, sizeof(Vertex), 6);
        Finish();
        std::vector<std::array<int, 4>> pixels;
        for (int y = 0; y < int(kSize); ++y)
            for (int x = 0; x < int(kSize); ++x)
                pixels.push_back(target->Pixel(x, y));
        return pixels;
    };
    ID3D11ShaderResourceView* white = Texel(255, 255, 255);
    ID3D11ShaderResourceView* diffuse = Texel(230, 140, 90, 180);
    ID3D11ShaderResourceView* lightMap = Texel(210, 190, 120);
    for (ID3D11ShaderResourceView* withDiffuse : {diffuse, white})
        for (ID3D11ShaderResourceView* withLightMap : {lightMap, white}) {
            SCOPED_TRACE(std::string(withDiffuse == white ? "no diffuse" : "diffuse") +
                         (withLightMap == white ? ", no light map" : ", light map"));
            EXPECT_EQ(
                draw(withDiffuse == white ? nullptr : withDiffuse, withLightMap == white ? nullptr : withLightMap),
                draw(withDiffuse, withLightMap));
        }
}

// p through a bone, as the vertex stage applies it.
Matrix<1, 3, float> Skin(const Vertex& v, const Xfm<3, float>* bones)
{
    Matrix<1, 3, float> out = {0, 0, 0};
    const Matrix<1, 3, float> p = {v.position[0], v.position[1], v.position[2]};
    for (int k = 0; k < 4; ++k)
        out += TransformPoint(p, bones[v.bones[k]]) * (v.weights[k] / 255.0f);
    return out;
}

TEST_F(LightingPixelTest, SkinnedStripBentByItsSecondBone)
{
    // Two segments along +x, 0.5 wide: the first follows bone 0, the last column bone 1, the
    // middle column both. Bone 1 turns a quarter about the joint at (1, 0).
    std::vector<Vertex> strip;
    for (int column = 0; column < 3; ++column)
        for (const float y : {-0.25f, 0.25f}) {
            Vertex v = At(float(column), y, -5);
            v.bones[1] = 1;
            v.weights[0] = column == 0 ? 255 : column == 1 ? 128 : 0;
            v.weights[1] = std::uint8_t(255 - v.weights[0]);
            strip.push_back(v);
        }
    const std::vector<std::uint16_t> indices = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    DrawConstants c = Constants();
    c.bones[1].basis = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    c.bones[1].t = {1, -1, 0};

    Begin(AmbientOnly(1, 1, 1), 2);
    SubmitDraw(Mesh(strip, indices, kEverything), c, sizeof(Vertex), 12);
    Finish();
    // 16 pixels a unit, the origin at the centre, y up.
    const auto pixelOf = [](const Matrix<1, 3, float>& p) {
        return std::pair(int((p.x + 2) * 16), int((2 - p.y) * 16));
    };
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        Matrix<1, 3, float> centroid = {0, 0, 0};
        for (std::size_t k = 0; k < 3; ++k)
            centroid += Skin(strip[indices[t + k]], c.bones) / 3.0f;
        const auto [x, y] = pixelOf(centroid);
        ExpectPixel(x, y, {255, 255, 255});
    }
    // Where the second segment would lie unbent, and beyond the bent one's tip.
    ExpectPixel(pixelOf({1.75f, 0, 0}).first, pixelOf({1.75f, 0, 0}).second, {0, 0, 0});
    ExpectPixel(pixelOf({1, 1.3f, 0}).first, pixelOf({1, 1.3f, 0}).second, {0, 0, 0});
    ExpectPixel(pixelOf({1, 0.8f, 0}).first, pixelOf({1, 0.8f, 0}).second, {255, 255, 255});
}

}  // namespace
}  // namespace Ostrel::GfxSubsystem
