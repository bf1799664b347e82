/*
 * Wraps ClearSound in the module's interface and exports an unmangled factory function, so a
 * loader can find it by its plain name.
 */
#include "screens/sound/SoundModule.h"

#include "screens/sound/ClearSound.h"

namespace hexhive {
namespace {

class ClearSoundInModule final : public ModuleClearSound {
  public:
    void Play() override { sound_.Play(); }

  private:
    ClearSound sound_;
};

} // namespace
} // namespace hexhive

extern "C" __attribute__((visibility("default"))) hexhive::ModuleClearSound*
hexhive_make_clear_sound() {
    return new hexhive::ClearSoundInModule();
}
