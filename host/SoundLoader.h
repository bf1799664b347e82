#pragma once
// Finds and loads the clearing-sound module beside the program, on first use.

#include "screens/sound/SoundModule.h"

#include <QString>

#include <memory>

namespace hexhive {

// The clearing sound from the module in lib/hexhive beside the program's folder
// (its bin folder); null, after a warning, when the module is missing or broken,
// and the game is then silent.
[[nodiscard]] std::unique_ptr<ModuleClearSound> LoadClearSound(const QString& programFolder);

} // namespace hexhive
