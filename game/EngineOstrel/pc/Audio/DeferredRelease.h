#pragma once
// Releases that must not run where they arise. Voices die under the voice lock, often on the
// output thread, and their waves may hold the last users of the audio state, whose teardown
// stops that very thread and needs the voice lock. So a dying voice hands its wave references
// and its state user over here; the game-thread operations run them once they have left the
// voice lock, and a thread of its own runs those handed over on audio-owned threads.

namespace Ostrel::Audio {

class Wave;

// Each takes over one reference or one user.
void ReleaseWaveLater(Wave* wave);
void ReleaseGlobalLater();

// Runs what is pending on the calling thread, which must hold no audio lock and must not be a
// thread the audio state owns.
void RunDeferredReleases();
// Wakes the release thread to run what is pending.
void ScheduleDeferredReleases();

}  // namespace Ostrel::Audio
