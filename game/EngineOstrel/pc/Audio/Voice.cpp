/*
 * Plays a wave as a chain of segments. BuildQueue lists them; NextEntry walks that list, repeats
 * the loop region and appends each entry it hands out to the pending list; Decode reads from the
 * head of the pending list, and NextSegment drops the head once it is read. For Vorbis, FeedOne
 * also pushes the segment to the decode stream, so feeding runs ahead of reading. fedFrames ties
 * the two ends together: it grows with each segment fed and shrinks with the frames written. Queue
 * entries and pending nodes come from pools in GlobalData.
 */
#include "Audio/Voice.h"

#include <algorithm>
#include <cstring>

#include "Audio/DecodeStream.h"
#include "Audio/DeferredRelease.h"
#include "Audio/GlobalData.h"
#include "Audio/Wave.h"
#include "Win/Os/FatalError.h"

namespace Ostrel::Audio {
namespace {

constexpr std::uint8_t kAdpcm = static_cast<std::uint8_t>(WaveCodec::Adpcm);
constexpr std::uint8_t kDspAdpcm = static_cast<std::uint8_t>(WaveCodec::DspAdpcm);
constexpr std::uint8_t kVorbis = static_cast<std::uint8_t>(WaveCodec::Vorbis);
constexpr std::uint8_t kMp3 = static_cast<std::uint8_t>(WaveCodec::Mp3);

SegmentView SegmentOf(const QueueEntry* entry)
{
    return entry->wave->Segment(entry->segment);
}

}  // namespace

void Voice::Construct(GlobalData& global)
{
    // Must come before the defaults below. The zeroes also make readPosition equal to
    // segmentFrames, so the first Decode asks for a segment.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    sourceRate = 44100;
    pitch = 1.0f;
    volume = 1.0f;
    reserved[0] = 0.0f;
    reserved[1] = 1.0f;
    std::fill(std::begin(channelGain), std::end(channelGain), 1.0f);
    queue.repeatCount = 1;
    for (Resampler& resampler : resamplers)
        resampler.Reset();
    GlobalData::Acquire();
    AppendNode(global.activeHead, global.activeTail, this);
}

void Voice::Destroy(GlobalData& global)
{
    UnlinkNode(global.activeHead, global.activeTail, this);
    // The state user and the waves may be the last ones: they go where tearing down the state
    // is safe (DeferredRelease.h).
    ReleaseGlobalLater();
    if (stream) {
        ReleaseReference(stream);
        stream = nullptr;
    }
    ClearQueue(global);
}

void Voice::ClearQueue(GlobalData& global)
{
    for (PendingNode* node = queue.pendingHead; node;) {
        PendingNode* next = node->next;
        global.pending.Free(node);
        node = next;
    }
    queue.pendingHead = queue.pendingTail = queue.current = nullptr;
    // Each entry gives back the wave reference that BuildQueue took for it, and must do so before
    // it returns to its pool.
    while (QueueEntry* entry = queue.head) {
        UnlinkNode(queue.head, queue.tail, entry);
        ReleaseWaveLater(entry->wave);
        global.entries.Free(entry);
    }
    queue.loopStart = queue.loopEnd = queue.cursor = nullptr;
    current = nullptr;
}

bool Voice::BuildQueue(GlobalData& global, Wave* wave, unsigned flags)
{
    const std::uint32_t count = wave->SegmentCount();
    // All or nothing: with the free entries counted first, no half-built queue is left behind on
    // failure.
    if (global.entries.FreeCount() < count)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        QueueEntry* entry = global.entries.Take();
        AddReference(wave);
        entry->wave = wave;
        entry->segment = static_cast<std::uint16_t>(i);
        AppendNode(queue.head, queue.tail, entry);
        if ((flags & 1) && i == wave->LoopStart())
            queue.loopStart = entry;
        // LoopEnd is one past the last segment of the loop: a value of 5 marks segment 4.
        if ((flags & 2) && i + 1 == wave->LoopEnd())
            queue.loopEnd = entry;
    }
    return true;
}

// repeatCount holds the passes through the loop region still to play, the present one included; 0
// means everything was handed out, and a negative value loops without end. With segments 0 to 4, a
// loop over 1 to 3 and a count of 3, the order is 0 1 2 3, 1 2 3, 1 2 3 4: each jump back lowers
// the count, and at 1 the cursor runs on past the loop end to the tail.
QueueEntry* Voice::NextEntry(GlobalData& global)
{
    if (queue.repeatCount == 0)
        return nullptr;
    QueueEntry* start = queue.loopStart ? queue.loopStart : queue.head;
    QueueEntry* end = queue.loopEnd ? queue.loopEnd : queue.tail;
    QueueEntry* next;
    bool repeat = false;
    if (!queue.cursor) {
        next = queue.head;
    } else if (queue.cursor == end && queue.repeatCount != 1) {
        next = start;
        repeat = true;
    } else {
        next = queue.cursor->next;
    }
    if (!next) {
        if (queue.repeatCount > 0)
            queue.repeatCount = 0;
        return nullptr;
    }
    // Without a free node nothing changes, and the next feed tries the same entry again.
    PendingNode* node = global.pending.Take();
    if (!node)
        return nullptr;
    if (repeat && queue.repeatCount > 0)
        --queue.repeatCount;
    queue.cursor = next;
    node->entry = next;
    node->next = nullptr;
    if (queue.pendingTail)
        queue.pendingTail->next = node;
    else
        queue.pendingHead = node;
    queue.pendingTail = node;
    return next;
}

bool Voice::FeedOne(GlobalData& global)
{
    // Tested before NextEntry, which moves the cursor on: an entry handed out with no room in the
    // stream would be pending without its data ever being pushed.
    if (stream && stream->FreePackets() == 0)
        return false;
    QueueEntry* entry = NextEntry(global);
    if (!entry)
        return false;
    const SegmentView segment = SegmentOf(entry);
    if (segment.Codec() == kVorbis)
        stream->Push(entry->wave, segment.StreamData(), segment.StreamBytes(), segment.Frames());
    else if (segment.Codec() == kMp3)
        FatalError("mp3 not supported!");
    fedFrames += segment.Frames();
    return true;
}

bool Voice::FeedStream(GlobalData& global, std::uint32_t target)
{
    while (fedFrames < target)
        if (!FeedOne(global))
            return false;
    return true;
}

void Voice::NextSegment(GlobalData& global)
{
    // The head of the pending list is the segment being read; it is done.
    if (queue.current) {
        PendingNode* done = queue.pendingHead;
        queue.pendingHead = done->next;
        // The tail must go with the last node, or NextEntry would link its next node to a freed
        // one.
        if (!queue.pendingHead)
            queue.pendingTail = nullptr;
        global.pending.Free(done);
    }
    queue.current = queue.pendingHead;
    if (!queue.current) {
        // A voice without a stream is fed only here, one segment at a time.
        FeedOne(global);
        queue.current = queue.pendingHead;
    }
    current = queue.current ? queue.current->entry : nullptr;
    if (!current)
        return;
    const SegmentView segment = SegmentOf(current);
    segmentFrames = segment.Frames();
    readPosition = 0;
    // The decoder state is loaded afresh at the start of each segment, so a jump back to the loop
    // start decodes from the state stored with that segment.
    if (segment.Codec() == kAdpcm)
        std::memcpy(adpcm, segment.InitialState(), sizeof(AdpcmState) * channels);
    else if (segment.Codec() == kDspAdpcm)
        std::memcpy(dsp, segment.InitialState(), sizeof(DspAdpcmState) * channels);
}

std::uint32_t Voice::Decode(GlobalData& global, std::int16_t* const* out, std::uint32_t wanted)
{
    // A waiting voice must have a stream. It gives no frames until the stream's capacity is ready,
    // or everything fed when the queue cannot supply that much. With capacity 1000, 200 frames
    // left in the current stream segment and 900 in the next, 700 decoded frames count as 200 +
    // 500 and the call returns 0; 1000 count as 200 + 800 and playing resumes.
    if (waiting) {
        std::uint32_t target = stream->Capacity();
        if (!FeedStream(global, target))
            target = fedFrames;
        // Frames ready: the rest of the segment being read, then whole segments, a stream
        // segment counting only as far as the stream has decoded it.
        std::uint32_t ready = 0;
        std::uint32_t decodedLeft = stream->Buffered();
        bool first = true;
        for (PendingNode* node = queue.current ? queue.current : queue.pendingHead; node && ready < target;
             node = node->next) {
            const SegmentView segment = SegmentOf(node->entry);
            std::uint32_t frames = segment.Frames();
            if (first && node == queue.current)
                frames -= std::min(frames, readPosition);
            first = false;
            if (IsStreamCodec(segment.Codec())) {
                if (decodedLeft < frames) {
                    ready += decodedLeft;
                    break;
                }
                decodedLeft -= frames;
            }
            ready += frames;
        }
        if (ready < target)
            return 0;
        waiting = 0;
    }

    std::uint32_t written = 0;
    while (wanted > 0 && !waiting) {
        if (readPosition >= segmentFrames || !current) {
            NextSegment(global);
            if (!current)
                break;
        }
        std::uint32_t n = std::min(wanted, segmentFrames - readPosition);
        const SegmentView segment = SegmentOf(current);
        std::int16_t* at[kMaxWaveChannels];
        for (std::uint32_t c = 0; c < channels; ++c)
            at[c] = out[c] + written;
        switch (segment.Codec()) {
        case kAdpcm: {
            if (segment.Interleaved())
                FatalError("Interleaved adpcm!");
            const std::uint8_t* data[kMaxWaveChannels];
            for (std::uint32_t c = 0; c < channels; ++c)
                data[c] = segment.ChannelData(c);
            DecodeAdpcmChannels(adpcm, at, channels, readPosition, n, data);
            break;
        }
        case kDspAdpcm: {
            if (segment.Interleaved())
                FatalError("Interleaved dspadpcm!");
            // The coefficients follow the states of all channels, 32 bytes for each channel. They
            // are copied out so that the source bytes need not be aligned for 16-bit reads.
            const std::uint8_t* pairs = segment.InitialState() + sizeof(DspAdpcmState) * channels;
            for (std::uint32_t c = 0; c < channels; ++c) {
                std::int16_t coefficients[16];
                std::memcpy(coefficients, pairs + sizeof coefficients * c, sizeof coefficients);
                DecodeDspAdpcm(coefficients, dsp[c], segment.ChannelData(c), readPosition, n, at[c]);
            }
            break;
        }
        case kVorbis:
        case kMp3: {
            const std::uint32_t got = stream->Read(at, n);
            // The stream ran dry inside a segment. The frames it did give still count, the loop
            // ends, and later calls return 0 until the block above finds enough frames ready.
            if (got < n) {
                n = got;
                waiting = 1;
            }
            break;
        }
        default:
            FatalErrorFormat("Unsupported wave format \"%s\"", CodecName(segment.Codec()));
        }
        written += n;
        readPosition += n;
        // IsFinished needs this to reach 0 as well as repeatCount, so frames fed but not yet
        // written keep the voice from counting as finished.
        fedFrames -= n;
        wanted -= n;
    }
    // Tops the stream up after frames were taken, so that it has segments to decode before the
    // next call. The result is not needed: a feed that fails is tried again next time.
    if (stream)
        FeedStream(global, stream->Capacity());
    return written;
}

}  // namespace Ostrel::Audio
