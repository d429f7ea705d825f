/*
 * Turns a table of short melodies into Vorbis wave files, one per cue. Each melody is held as
 * scale steps above a root, so changing the root moves the whole tune to another key; the steps
 * become frequencies just before the tune is rendered and written under the cue's name.
 */
#include "audio/DemoMusic.h"

#include <cmath>
#include <vector>

#include "audio/DemoTune.h"
#include "files/Files.h"

namespace {

struct Cue {
    const char* name;
    float root;  // Hz
    // Steps of the major pentatonic scale above the root, -1 a rest.
    std::vector<int> melody;
    float secondsPerNote;
};

const Cue kCues[] = {
    {"Music_HoppelHouse", 392.0f, {0, 2, 4, 2, 3, 5, 4, -1, 0, 1, 2, 4, 3, 2, 1, -1}, 0.22f},
    {"Music_Mall", 440.0f, {4, 3, 2, 3, 4, 4, 4, -1, 3, 3, 3, -1, 4, 6, 6, -1}, 0.2f},
    {"Music_CheeseMine", 261.6f, {0, -1, 2, 1, 0, -1, 3, 2, 1, -1, 0, 1, 2, 0, -1, -1}, 0.26f},
    {"Music_Area91", 329.6f, {0, 5, 0, 5, 1, 6, 1, 6, 2, 7, 2, 7, 1, 6, -1, -1}, 0.18f},
    {"Music_VexcoAssembly", 293.7f, {0, 0, 2, 0, 3, 0, 2, 0, 4, 4, 3, 3, 2, 2, 1, -1}, 0.16f},
    {"Music_VexcoTest", 349.2f, {5, 4, 3, 4, 5, -1, 5, -1, 2, 3, 4, -1, 1, 0, -1, -1}, 0.2f},
    {"Music_Boss", 220.0f, {0, 0, 3, 0, 0, 4, 0, 0, 5, 4, 3, 2, 1, 0, 1, 2}, 0.14f},
    {"Music_GhostShip", 246.9f, {0, 2, 5, -1, 4, 2, 0, -1, 1, 3, 6, -1, 5, 3, 1, -1}, 0.28f},
    {"Music_GhostShipHold", 207.7f, {0, -1, 1, -1, 2, -1, 1, -1, 0, -1, 3, -1, 2, -1, -1, -1}, 0.3f},
    {"Music_Graveyard", 196.0f, {2, 1, 0, -1, 2, 1, 0, -1, 3, 2, 1, 2, 0, -1, -1, -1}, 0.3f},
    {"Music_GraveyardCrypt", 174.6f, {0, -1, -1, 1, 0, -1, -1, 2, 0, -1, -1, 1, 0, -1, -1, -1}, 0.3f},
    {"BossMusic", 196.0f, {0, 3, 0, 5, 0, 3, 6, 5, 0, 3, 0, 5, 7, 6, 5, 3}, 0.12f},
    {"Music_ScoreLoop", 523.3f, {0, 2, 4, 7, 4, 7, 9, -1, 7, 4, 2, 4, 0, -1, 0, -1}, 0.15f},
};

// The frequency of a step of the major pentatonic scale, up through the octaves.
float Pitch(float root, int step)
{
    static const int kSemitones[5] = {0, 2, 4, 7, 9};
    // Five steps make an octave: step 7 is 12 + 4 = 16 semitones up, which takes a root of 196 Hz
    // to about 494 Hz. The step must not be negative, or the remainder would index before the
    // table.
    const int semitones = 12 * (step / 5) + kSemitones[step % 5];
    return root * std::pow(2.0f, float(semitones) / 12.0f);
}

}  // namespace

void WriteDemoMusic(const std::string& folder)
{
    for (const Cue& cue : kCues) {
        std::vector<float> notes;
        // Rests are sorted out before Pitch is called and go into the tune as a frequency of 0.
        for (const int step : cue.melody)
            notes.push_back(step < 0 ? 0.0f : Pitch(cue.root, step));
        tools::ReplaceFile(folder + "/" + cue.name + ".wave",
                           DemoTune(notes, cue.secondsPerNote, 0.4f, wavekit::Codec::Vorbis));
    }
}
