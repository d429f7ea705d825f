#pragma once
// The stand-in's render endpoint, which tests and tools can change: whether an endpoint is
// present and which mix format it reports. Taking the endpoint away invalidates every audio
// client on it, as unplugging the output device does: their calls fail with
// AUDCLNT_E_DEVICE_INVALIDATED and their events stop.

#include "wintypes/wintypes.h"

namespace platform::wasapi {

void SetEndpointPresent(bool present);
// The mix format of clients activated from now on. The default is 48000 Hz, 2 channels,
// 32-bit float (WAVE_FORMAT_EXTENSIBLE). Only 32-bit float formats can be played.
void SetMixFormat(DWORD rate, WORD channels, WORD bitsPerSample, bool isFloat);
// Present, with the default mix format; a missing output is reported again.
void ResetEndpoint();

}  // namespace platform::wasapi
