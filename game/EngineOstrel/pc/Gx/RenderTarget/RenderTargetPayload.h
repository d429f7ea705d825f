#pragma once
// Payloads of the render-target commands, one per kind (RenderTargetCommand).

#include "d3d11/d3d11.h"

namespace Ostrel::Gx {

struct SetTargetsPayload {
    ID3D11RenderTargetView* renderTarget;
    ID3D11DepthStencilView* depthStencil;
};

struct ViewportPayload {
    float width;
    float height;
};

struct ClearPayload {
    float colour[4];
    float depth;
};

}  // namespace Ostrel::Gx
