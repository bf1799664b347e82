#pragma once
// The main window: borderless, clipped to a hexagon sized from the screen's
// height, filled by the player widget. It carries out the game layer's
// commands and moves itself while its rim is dragged.

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <string>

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

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void TimerDragTimer();
    void ShapeWindow(bool small);

    // The command table's actions.
    void CommandExit(const std::string& args);
    void CommandPaint(const std::string& args);
    void CommandSmall(const std::string& args);
    void CommandDown(const std::string& args);
    void CommandStartDrag(const std::string& args);
    void CommandEndDrag(const std::string& args);

    MoviePlayer* SWF = nullptr;
    QTimer* TimerDrag = nullptr;

    // The host's only state: the size mode, whether a drag is under way and
    // where in the window the pointer grabbed it.
    bool small_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace hexhive
