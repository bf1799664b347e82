#pragma once
// The clearing sound as a loadable module. The sound server's client library
// brings a dozen libraries of its own; a game that has not cleared anything yet,
// or never sounds at all, should not pay for them, and linking them in would load
// them all at start-up.

namespace hexhive {

class ModuleClearSound {
  public:
    virtual ~ModuleClearSound() = default;
    // Starts one more copy of the clearing sound.
    virtual void Play() = 0;
};

} // namespace hexhive

// The one entry point the module exports; the caller owns the result.
extern "C" hexhive::ModuleClearSound* hexhive_make_clear_sound();
