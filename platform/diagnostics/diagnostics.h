#pragma once
// The platform layer's one channel for what it notices but no call can report: a shader that
// does not compile, render targets that cannot be bound together, a draw skipped for want of
// state. Messages go to stderr unless a sink is installed; tests install one to see them.

#include <functional>
#include <string>

namespace platform {

void Diagnose(const std::string& message);

using DiagnosticSink = std::function<void(const std::string& message)>;

// Sends every later message to the sink (null: stderr again) and gives back the one it replaces.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);

}  // namespace platform
