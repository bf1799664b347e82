#pragma once
// What the menu and the accessibility objects see of the player: the scene to
// read, a way to run input on it, and the widget the stage is shown in. They
// hold this rather than the player, which makes and owns them.

#include <functional>

class QWidget;

namespace hexhive {

class Scene;

class StagePort {
  public:
    [[nodiscard]] virtual const Scene& scene() const = 0;
    // Runs input on the scene between frames, then shows what it changed.
    virtual void RunInput(const std::function<void(Scene&)>& input) = 0;
    [[nodiscard]] virtual QWidget& widget() = 0;

  protected:
    StagePort() = default;
    ~StagePort() = default;
    StagePort(const StagePort&) = default;
    StagePort& operator=(const StagePort&) = default;
};

} // namespace hexhive
