#pragma once
// The GLSL source a shader "blob" holds, read and adjusted for OpenGL.

#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d11 {

// Names of a vertex shader's inputs: its global "in" declarations, in source order.
std::vector<std::string> VertexInputs(std::string_view source);

// The source OpenGL compiles. For the vertex stage, main is wrapped so that gl_Position's
// depth goes from Direct3D's clip range [0, w] to OpenGL's [-w, w].
std::string OpenGlSource(std::string_view source, bool vertexStage);

}  // namespace platform::d3d11
