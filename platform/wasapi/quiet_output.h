#pragma once
// A machine without sound hardware starts a program quietly: the ALSA library, which SDL may try
// for its output, writes its own errors to stderr unless told not to, and the program says in one
// line of its own that it plays without sound.

namespace platform::wasapi {

// Turns ALSA's error printing off for the process, before SDL first loads the library; does
// nothing where the library is not installed. Safe to call any number of times.
void SilenceAlsa();

// Notes through the platform's diagnostics that no output could be opened, once until the
// endpoint is reset (ResetEndpoint), however often the caller tries again.
void ReportNoOutput();
void ForgetNoOutputReport();

}  // namespace platform::wasapi
