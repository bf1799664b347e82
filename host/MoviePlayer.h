#pragma once
// The player widget: the 690 x 600 stage shown scaled into itself with the
// aspect kept. It hands Qt's events to the scene's clock, the frames to the
// stage presenter and the scene's commands on as a signal, and keeps the line
// edits over the scene's text fields in step.

#include "host/SceneClock.h"
#include "host/StagePort.h"
#include "host/StagePresenter.h"

#include <QPolygon>
#include <QPolygonF>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace hexhive {

class PlayerMenu;
class SceneTextFields;
class StageAnnouncer;

class MoviePlayer final : public QWidget, public StagePort {
    Q_OBJECT
  public:
    explicit MoviePlayer(QWidget* parent);
    ~MoviePlayer() override;

    // Starts the movie: the scene's first commands ("showmenu", the help window's
    // "paint") go out now, so the host connects to FSCommand first. The frames
    // after the first start once it is painted.
    void Play();
    // The host's write of a scene text field; both texts 8-bit.
    void SetVariable(const std::string& path, const std::string& value);
    // Invalidate and paint before returning.
    void Repaint();
    void SetTransparentOutside(const QPolygon& outline) { stage_.SetTransparentOutside(outline); }
    // The window moved or changed under a pointer that may not have moved: hover
    // whatever now lies under it, or nothing when it is no longer over the window.
    void FollowPointer();
    // The press under way moved the window: its release is no click.
    void CancelPress();
    // The outer edge of the painted frame, in widget coordinates.
    [[nodiscard]] QPolygonF PaintedOutline() const { return stage_.PaintedOutline(); }

    [[nodiscard]] const Scene& scene() const override { return clock_.scene(); }
    [[nodiscard]] Scene& scene() { return clock_.scene(); }
    [[nodiscard]] PlayerMenu* Menu() const { return menu_; }
    // Input that does not come as a mouse event (keys, menu, assistive technology).
    void RunInput(const std::function<void(Scene&)>& input) override;
    [[nodiscard]] QWidget& widget() override { return *this; }

  signals:
    // A command of the game layer: name and argument.
    void FSCommand(const QString& command, const QString& args);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab and Shift+Tab move the scene's focus mark, not the widgets' focus.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    // Runs input on the scene through its clock, then shows what changed.
    void Drive(const std::function<void(Scene&)>& input);
    void Show(StageChange change, bool afterInput = false);
    [[nodiscard]] Point ToStage(const QPointF& at) const { return stage_.ToStage(at); }
    // The line edits are made when the scene first shows one of its text fields
    // rather than at start: a line edit loads the font database at once, which
    // the first frame's text otherwise loads on a helper thread while this one
    // shows the window.
    void SyncTextFields();
    [[nodiscard]] bool NameFieldShown() const;
    // Enter or Escape in the name field: the score save window's Ok or Cancel.
    void NameFieldButton(ButtonId id);
    // The name field has the keys while the focus mark is on it, the player otherwise.
    void SyncKeyboardFocus();

    SceneClock clock_;
    StagePresenter stage_;
    // Played, and the first frame not painted yet: the frame clock waits for it.
    bool firstFrameDue_ = false;
    std::unique_ptr<SceneTextFields> fields_;
    PlayerMenu* menu_ = nullptr;
    std::unique_ptr<StageAnnouncer> announcer_;
};

} // namespace hexhive
