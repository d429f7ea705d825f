#pragma once
// The engine modules with per-thread graphics state, registered in one place so that their
// subsystem indices hold: render targets, developer text, primitive geometry, basic drawing,
// lighting.
// Static initialisers of different sources run in no fixed order, so no module registers
// itself from its own source (render targets aside, which must be first anyway and is).
//
// Linking ostrel_gx_modules is enough: its link options keep the registering object in the
// program, and its static initialiser runs RegisterEngineModules before main.

namespace Ostrel::Gx {

// Registers every module not yet registered, in the order above. Safe to call again.
void RegisterEngineModules();

}  // namespace Ostrel::Gx
