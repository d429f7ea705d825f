#pragma once
// Keys for one level played alone by `level_walk`, written as moves: walks, jumps and presses one
// after the other, counted in the level's frames from its first step.

#include <map>
#include <sstream>
#include <string>

#include "talvenor_script.h"

namespace talvenor_script {

// Up and right together walk toward -z, down and right toward +x, down and left toward +z (the
// follow camera looks from +x, +z).
class walk_keys {
public:
    walk_keys& walk(const char* keys, int frames)
    {
        add(hold(keys, m_frame, m_frame + frames));
        m_frame += frames;
        return *this;
    }
    // A jump moving along the keys for `moving` frames; the next move starts `airborne` frames after it.
    walk_keys& jump(const char* keys, int moving, int airborne = 50)
    {
        add(press("space", m_frame) + hold(keys, m_frame, m_frame + moving));
        m_frame += airborne;
        return *this;
    }
    // A key pressed (held ten frames), the next move starting `after` frames later.
    walk_keys& tap(const char* key, int after = 15)
    {
        add(press(key, m_frame));
        m_frame += after;
        return *this;
    }
    // Nothing held for a while.
    walk_keys& wait(int frames)
    {
        m_frame += frames;
        return *this;
    }
    // The script's lines in the order of their frames, as the input script wants them.
    std::string text() const
    {
        std::string text;
        for (const auto& [frame, line] : m_lines)
            text += line + "\n";
        return text;
    }
    int frames() const { return m_frame; }
    // Lines of an input script numbered from this move's frame on (one made for a start at
    // frames()), the next move starting `frames` later.
    walk_keys& lines(const std::string& numbered, int frames)
    {
        add(numbered);
        m_frame += frames;
        return *this;
    }

private:
    void add(const std::string& lines)
    {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            m_lines.emplace(std::stoi(line), line);
    }

    std::multimap<int, std::string> m_lines;
    int m_frame = 5;
};

}  // namespace talvenor_script
