#pragma once
// The main window: borderless, clipped to a hexagon sized from the screen,
// filled by the player widget. It carries out the game layer's
// commands and moves itself while its rim is dragged.

#include <QMetaObject>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "host/ScoreWorker.h"

#include <memory>
#include <string>

class QScreen;

namespace hexhive {

class MoviePlayer;

class TForm1 final : public QWidget {
    Q_OBJECT
  public:
    TForm1();
    ~TForm1() override;

    [[nodiscard]] MoviePlayer* Player() const { return SWF; }
    [[nodiscard]] bool IsSmall() const { return small_; }
    [[nodiscard]] bool IsDragging() const { return dragging_; }

    void SWFFSCommand(QObject* sender, const QString& command, const QString& args);
    // Score commands sent whose answers have not reached the scene yet.
    [[nodiscard]] int ScoreWorkPending() const;

  protected:
    void showEvent(QShowEvent* event) override;
    // Exit, the window manager's close and SIGTERM while a result is being saved:
    // the window stays, saying so, until the save is answered (the lock's wait
    // bounds it); a result that could not be stored is kept for the next start.
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void TimerDragTimer();
    void ShapeWindow(bool small);
    // The outline as the X server cuts it, in device pixels along the painted rim.
    void LayNativeOutline();
    // Reshapes for the screen whenever it changes size, or the window moves to another.
    void FollowScreen(QScreen* screen);
    void ScreenChanged();

    // The command table's actions.
    void CommandExit(const std::string& args);
    void CommandPaint(const std::string& args);
    void CommandSmall(const std::string& args);
    void CommandDown(const std::string& args);
    void CommandStartDrag(const std::string& args);
    void CommandEndDrag(const std::string& args);
    // The player's own settings: colour marks switched, the key table asked for.
    void CommandColourMarks(const std::string& onOrOff);
    void CommandKeys(const std::string& args);
    void CommandOptions(const std::string& options);
    void EndDrag();
    void ScoreAnswered();
    // SIGTERM (a logout) closes the window as Exit does.
    void FollowTermination();

    MoviePlayer* SWF = nullptr;
    QTimer* TimerDrag = nullptr;
    // Goes before the player, whose scene its answers are written into.
    std::unique_ptr<ScoreWorker> scores_;

    // The host's only state: the size mode, whether a drag is under way and
    // where in the window the pointer grabbed it.
    bool small_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;

    bool followingScreens_ = false;
    QMetaObject::Connection screenGeometry_;
    // A screen change met during a drag waits for its end: the window is not
    // pulled from under the pointer that holds it.
    bool reshapeAfterDrag_ = false;

    // A close waits for the save under way.
    bool closeWhenAnswered_ = false;
    bool closing_ = false;
    bool terminating_ = false;
    ScoreAnswer lastAnswer_ = ScoreAnswer::Stored;
};

} // namespace hexhive
