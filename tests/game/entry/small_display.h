#pragma once
// The display the long runs of the whole program report, through the test hooks'
// OSTREL_DISPLAY_SIZE: the game fits its window to it and plays the same at any size, so those
// runs draw far fewer pixels.

namespace talvenor_script {

inline constexpr char small_display[] = "480x270";

}  // namespace talvenor_script
