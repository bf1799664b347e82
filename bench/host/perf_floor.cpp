// The least a Qt program pays for an animation like a bouncing ball: a bare
// frameless widget of the game's large size that repaints one ball-sized
// rectangle 25 times a second. make perf measures it beside the game.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Floor final : public QWidget {
  public:
    Floor() {
        setWindowFlag(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(1126, 975);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(40);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update(377, 360, 77, 80);
        });
        timer_.start();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), frame_ % 2 ? Qt::red : Qt::blue);
    }

  private:
    QTimer timer_;
    int frame_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Floor floor;
    floor.show();
    return QApplication::exec();
}
