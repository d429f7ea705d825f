#pragma once
// The viewer's image and anim mode: an image is shown still; an anim plays its sequences one
// after the other, each twice, at 12 frames a second.

#include <memory>
#include <string>

namespace viewer {

class PictureMode {
public:
    // ".image" and ".anim" names.
    static bool Handles(const std::string& name);
    // Loads the data file; the engine's error when it cannot.
    explicit PictureMode(const std::string& name);
    ~PictureMode();

    // Draws the picture fitted into the room (centred at cx, cy) and returns its caption.
    std::string DrawFrame(float roomWidth, float roomHeight, float cx, float cy);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace viewer
