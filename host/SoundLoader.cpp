#include "host/SoundLoader.h"

#include <QLibrary>
#include <QStringList>

namespace hexhive {

std::unique_ptr<ModuleClearSound> LoadClearSound(const QString& bin) {
    // Only the program's own folders: the game loads no code from elsewhere.
    const QStringList places = {
        bin + QStringLiteral("/../lib/hexhive/hexhive-sound"),
        bin + QStringLiteral("/../" HEXHIVE_INSTALL_LIBDIR "/hexhive/hexhive-sound")};
    QString failures;
    for (const QString& place : places) {
        // Never unloaded: the audio stack keeps threads of its own until exit.
        QLibrary module(place);
        using Make = ModuleClearSound* (*)();
        if (auto make = reinterpret_cast<Make>(module.resolve("hexhive_make_clear_sound"))) {
            return std::unique_ptr<ModuleClearSound>(make());
        }
        failures += QStringLiteral("\n  ") + module.errorString();
    }
    qWarning("hexhive: the clearing sound could not be loaded; the game is silent:%s",
             qPrintable(failures));
    return nullptr;
}

} // namespace hexhive
