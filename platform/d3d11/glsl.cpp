/*
 * Scans and rewrites shader text with simple string handling, not a GLSL parser. VertexInputs
 * walks the source line by line and picks words off each with the two helpers, while OpenGlSource
 * splices a few lines around the shader body.
 */
#include "d3d11/glsl.h"

#include <cctype>
#include <sstream>

namespace platform::d3d11 {

namespace {

// The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// Consumes the word from the caller's view, so successive calls read successive words. The result
// is empty when the next character is punctuation or the text has ended.
std::string_view Identifier(std::string_view& text)
{
    text = TrimLeft(text);
    std::size_t length = 0;
    while (length < text.size() && (std::isalnum(static_cast<unsigned char>(text[length])) || text[length] == '_'))
        ++length;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

}  // namespace

std::vector<std::string> VertexInputs(std::string_view source)
{
    std::vector<std::string> inputs;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view line = TrimLeft(source.substr(start, end - start));
        // On a last line without a newline this goes one past the size, which ends the loop.
        start = end + 1;
        // Skips the qualifier: "layout(location = 0) in vec3 position;" leaves " in vec3
        // position;", which yields "position".
        if (line.starts_with("layout")) {
            const std::size_t close = line.find(')');
            if (close == std::string_view::npos)
                continue;
            line.remove_prefix(close + 1);
        }
        // Compares a whole word, so a line starting with "int" or "inout" doesn't match.
        if (Identifier(line) != "in")
            continue;
        Identifier(line);  // the type
        const std::string_view name = Identifier(line);
        if (!name.empty())
            inputs.emplace_back(name);
    }
    return inputs;
}

std::string OpenGlSource(std::string_view source, bool vertexStage)
{
    if (!vertexStage)
        return std::string(source);
    // The #version line must stay first; the rest is renamed and wrapped.
    std::size_t bodyStart = 0;
    if (TrimLeft(source).starts_with("#version")) {
        bodyStart = source.find('\n');
        bodyStart = bodyStart == std::string_view::npos ? source.size() : bodyStart + 1;
    }
    std::ostringstream out;
    // The macro renames the shader's own main, and #undef frees the name for the wrapper. #line
    // makes up for the inserted lines: the body starts at 2 after a version line, otherwise at 1.
    // With w = 2, depths 0, 1 and 2 become -2, 0 and 2.
    out << source.substr(0, bodyStart) << "#define main d3d_main\n#line " << (bodyStart ? 2 : 1) << "\n"
        << source.substr(bodyStart)
        << "\n#undef main\nvoid main() {\n    d3d_main();\n"
           "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
    return out.str();
}

}  // namespace platform::d3d11
