#pragma once
// Voices: the 48 players of the audio state. A voice plays a wave through its segment queue,
// which hands out the wave's segments in playing order (looping through the loop region), and
// decodes them into 16-bit channel buffers for the mixer: adpcm and dsp-adpcm inline, stream
// codecs from its decode stream.

#include <cstdint>

#include "Audio/Adpcm.h"
#include "Audio/Format/WaveFormat.h"
#include "Audio/Resampler.h"

namespace Ostrel::Audio {

class Wave;
class DecodeStream;
struct GlobalData;

struct QueueEntry {
    Wave* wave;  // one reference
    std::uint16_t segment;
    QueueEntry* next;
    QueueEntry* previous;
};

struct PendingNode {
    QueueEntry* entry;
    PendingNode* next;
};

struct SegmentQueue {
    QueueEntry* head;
    QueueEntry* tail;
    QueueEntry* loopStart;
    QueueEntry* loopEnd;
    std::int32_t repeatCount;
    PendingNode* current;
    QueueEntry* cursor;  // the entry last handed out
    PendingNode* pendingHead;
    PendingNode* pendingTail;
};

struct Voice {
    using StopFunction = void (*)(Voice* voice, void* argument);

    Voice* next;
    Voice* previous;
    std::int32_t priority;
    StopFunction stopFunction;
    void* stopArgument;
    std::uint32_t pauseCount;
    std::uint32_t sourceRate;
    float pitch;
    float volume;  // stored whole by the game thread, read once per mix
    float reserved[2];
    float channelGain[kMaxWaveChannels];
    std::uint32_t channels;
    AdpcmState adpcm[kMaxWaveChannels];
    DspAdpcmState dsp[kMaxWaveChannels];
    SegmentQueue queue;
    DecodeStream* stream;  // one reference, or null
    std::uint8_t waiting;
    std::uint32_t fedFrames;
    QueueEntry* current;
    std::uint32_t segmentFrames;
    std::uint32_t readPosition;
    Resampler resamplers[kMaxWaveChannels];

    // All fields to their defaults and an empty queue, one user of the shared state, appended
    // to the active voice list. Runs under the voice lock.
    void Construct(GlobalData& global);
    // Unlinks the voice and gives back everything it holds. Runs under the voice lock.
    void Destroy(GlobalData& global);

    // Writes up to `wanted` frames of each channel to out[c]; returns the frames written.
    std::uint32_t Decode(GlobalData& global, std::int16_t* const* out, std::uint32_t wanted);
    bool IsFinished() const { return queue.repeatCount == 0 && fedFrames == 0; }

    // The queue of every segment of the wave, marking the header's loop-start (flag 1) and
    // loop-end (flag 2) segments. False when the entry pool cannot hold them all.
    bool BuildQueue(GlobalData& global, Wave* wave, unsigned flags);

private:
    QueueEntry* NextEntry(GlobalData& global);
    void NextSegment(GlobalData& global);
    bool FeedOne(GlobalData& global);
    bool FeedStream(GlobalData& global, std::uint32_t target);
    void ClearQueue(GlobalData& global);
};

struct HandleSlot {
    Voice* voice;
    std::uint32_t generation;
    HandleSlot* next;
    HandleSlot* previous;
};

}  // namespace Ostrel::Audio
