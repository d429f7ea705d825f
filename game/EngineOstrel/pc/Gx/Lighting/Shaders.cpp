// The lit shader pair. Vertex stage: skinning over four weights (used as they are), the model,
// view and projection transforms, ambient plus four point lights on the skinned normal, the
// texture transform with v flipped, and the light-map coordinates with v flipped. Pixel stage:
// light map x diffuse x diffuse colour x vertex colour, alpha from the diffuse texture and
// the diffuse colour.

#include "Gx/Lighting/State.h"

namespace Ostrel::GfxSubsystem {

namespace {

constexpr char kVertexShader[] = R"(#version 330 core
layout(std140) uniform VS_CB0 {
    vec4 projectionMatrix[4];
    vec4 viewXfm[3];
    vec4 modelXfm[3];
    vec4 modelNormalBasis[3];
    vec4 texCoordXfm[3];
    vec4 boneXfms[75];
    vec4 ambient;
    vec4 lights[8];
    vec4 cameraPos;
};
in vec3 POSITION0;
in vec3 NORMAL0;
in vec4 TANGENT0;
in uvec4 BONE_INDICES0;
in vec4 BONE_WEIGHTS0;
in vec2 TEXCOORD0;
in vec2 TEXCOORD1;
in vec4 COLOR0;
out vec3 texCoord0;
out vec3 texCoord1;
out vec4 colour0;
vec3 Rows(vec4 v, vec4 r0, vec4 r1, vec4 r2) {
    return vec3(dot(v, r0), dot(v, r1), dot(v, r2));
}
void main() {
    vec4 position = vec4(POSITION0, 1.0);
    vec4 normal = vec4(NORMAL0, 0.0);
    vec3 skinned = vec3(0.0);
    vec3 skinnedNormal = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        // An index past the palette reads its last bone rather than outside the block.
        int bone = int(min(BONE_INDICES0[k], 24u)) * 3;
        float weight = BONE_WEIGHTS0[k];
        skinned += weight * Rows(position, boneXfms[bone], boneXfms[bone + 1], boneXfms[bone + 2]);
        skinnedNormal += weight * Rows(normal, boneXfms[bone], boneXfms[bone + 1], boneXfms[bone + 2]);
    }
    vec3 world = Rows(vec4(skinned, 1.0), modelXfm[0], modelXfm[1], modelXfm[2]);
    vec4 view = vec4(Rows(vec4(world, 1.0), viewXfm[0], viewXfm[1], viewXfm[2]), 1.0);
    gl_Position = vec4(dot(view, projectionMatrix[0]), dot(view, projectionMatrix[1]),
                       dot(view, projectionMatrix[2]), dot(view, projectionMatrix[3]));
    vec3 n = Rows(vec4(normalize(skinnedNormal), 0.0), modelNormalBasis[0], modelNormalBasis[1],
                  modelNormalBasis[2]);
    vec3 light = ambient.rgb;
    for (int i = 0; i < 4; ++i) {
        vec4 posRadius = lights[2 * i];
        vec4 colorDecay = lights[2 * i + 1];
        // A light without colour adds nothing; skipping it keeps the unused zero-radius lights
        // from dividing zero by zero.
        if (colorDecay.rgb == vec3(0.0))
            continue;
        vec3 toLight = posRadius.xyz - world;
        float distance = length(toLight);
        vec3 direction = distance > 0.0 ? toLight / distance : vec3(0.0);
        float a = 1.0 / (1.0 + max(distance - posRadius.w, 0.0) / posRadius.w);
        float f = a * (1.0 - colorDecay.w) + a * a * colorDecay.w;
        light += colorDecay.rgb * f * max(dot(direction, n), 0.0);
    }
    colour0 = vec4(light * COLOR0.rgb, 1.0);
    vec4 uv = vec4(TEXCOORD0, 0.0, 1.0);
    texCoord0 = vec3(dot(uv, texCoordXfm[0]), 1.0 - dot(uv, texCoordXfm[1]), dot(uv, texCoordXfm[2]));
    texCoord1 = vec3(TEXCOORD1.x, 1.0 - TEXCOORD1.y, 0.0);
}
)";

// The pixel stage, one variant for each of the layers a draw may leave empty. An empty layer
// samples the white texture, exactly 1 everywhere, and multiplying by 1 changes no bit, so a
// variant that leaves the multiplication out draws the same pixels for less: a software
// rasteriser spends most of a pixel's time on its texture reads.
constexpr char kPixelHead[] = R"(#version 330 core
// Members of both stages' blocks share one namespace in a linked program, so the pixel
// stage's copies of the light block are named apart.
layout(std140) uniform PS_CB0 {
    vec4 pixelAmbient;
    vec4 pixelLights[8];
    vec4 pixelCameraPos;
    vec4 diffuseColorAlpha;
};
uniform sampler2D PS_TEX0;
uniform sampler2D PS_TEX4;
in vec3 texCoord0;
in vec3 texCoord1;
in vec4 colour0;
out vec4 target;
void main() {
)";

constexpr char kBothLayers[] = R"(    vec4 light = texture(PS_TEX4, texCoord1.xy);
    vec4 diffuse = texture(PS_TEX0, texCoord0.xy);
    target = vec4(light.rgb * diffuse.rgb * diffuseColorAlpha.rgb * colour0.rgb,
                  diffuse.a * diffuseColorAlpha.a * colour0.a);
}
)";

constexpr char kDiffuseOnly[] = R"(    vec4 diffuse = texture(PS_TEX0, texCoord0.xy);
    target = vec4(diffuse.rgb * diffuseColorAlpha.rgb * colour0.rgb, diffuse.a * diffuseColorAlpha.a * colour0.a);
}
)";

constexpr char kLightMapOnly[] = R"(    vec4 light = texture(PS_TEX4, texCoord1.xy);
    target = vec4(light.rgb * diffuseColorAlpha.rgb * colour0.rgb, diffuseColorAlpha.a * colour0.a);
}
)";

constexpr char kNoLayers[] = R"(    target = vec4(diffuseColorAlpha.rgb * colour0.rgb, diffuseColorAlpha.a * colour0.a);
}
)";

}  // namespace

ShaderBlob VertexShader()
{
    return {kVertexShader, sizeof kVertexShader - 1};
}

const std::string& PixelShader(unsigned layers)
{
    static const std::string variants[kPixelVariants] = {
        std::string(kPixelHead) + kNoLayers, std::string(kPixelHead) + kDiffuseOnly,
        std::string(kPixelHead) + kLightMapOnly, std::string(kPixelHead) + kBothLayers};
    return variants[layers];
}

}  // namespace Ostrel::GfxSubsystem
