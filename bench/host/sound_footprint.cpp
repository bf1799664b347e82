// The game as `hexhive` runs it, played by a greedy player until its first
// clearing: prints the libraries mapped, the threads and the resident set once
// the help window is closed and again a few seconds after the first clearing,
// when the clearing sound's module has been loaded and has played, then quits.

#include "app/Startup.h"
#include "game/BoardGeometry.h"
#include "host/MoviePlayer.h"
#include "host/TForm1.h"
#include "screens/Geometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace hexhive;

// Drives the window with synthetic mouse clicks and takes its figures from Linux's /proc. One-shot
// timers set the order: a click closes the help, a pause lets things settle, the set of mapped
// libraries is kept, and a repeating timer then tries one move per tick. The sound module turning
// up in the process's own mappings is the sign of a clearing. That stops the play, and after a
// second pause the kept set tells which libraries are new.
constexpr int kMoveEveryMs = 300;
constexpr int kSettleMs = 3000;

// Takes stage coordinates and maps them through the widget's current rectangle, so a click lands
// right at whatever size the window has. sendEvent delivers before it returns, which lets the
// event live on the stack.
void ClickStage(MoviePlayer& player, Point stage) {
    const QPointF at = StagePainter::StageToTarget(player.rect()).map(QPointF(stage.x, stage.y));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, player.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&player, &event);
    }
}

QByteArray ReadProc(const char* file) {
    QFile proc(QString::fromLatin1(file));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// The name includes its colon: for "VmRSS:" the line "VmRSS:   5120 kB" leaves "5120 kB" after
// trimming, and its first word gives 5120. Without such a line the result is -1.
long StatusField(const QByteArray& status, const QByteArray& name) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(name)) {
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

QSet<QByteArray> Libraries() {
    QSet<QByteArray> libraries;
    for (const QByteArray& line : ReadProc("/proc/self/maps").split('\n')) {
        // Field 5 is the path, after range, permissions, offset, device and inode. Anonymous
        // mappings have none, and value() then gives an empty array where an index would be out of
        // range.
        const QByteArray path = line.simplified().split(' ').value(5);
        if (path.contains(".so")) {
            libraries.insert(path);
        }
    }
    return libraries;
}

// The resident set of the mappings of libraries not among `known`.
long ResidentKbOfLibrariesBut(const QSet<QByteArray>& known) {
    long kb = 0;
    bool counting = false;
    for (const QByteArray& line : ReadProc("/proc/self/smaps").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The flag set here holds until the next mapping's first line, so the Rss line further
        // down is credited to the right path. Attribute lines such as "Rss: 12 kB" have no '-' in
        // their first field.
        if (fields.size() >= 5 && fields[0].contains('-')) { // a mapping's first line
            const QByteArray path = fields.value(5);
            counting = path.contains(".so") && !known.contains(path);
        } else if (counting && fields.value(0) == "Rss:") {
            kb += fields.value(1).toLong();
        }
    }
    return kb;
}

QByteArray ThreadNames() {
    QByteArrayList names;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread may end between the listing and the open; it is then shown as "?".
        names.append(comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : "?");
    }
    return names.join(", ");
}

void PrintFigures(const char* when, const QSet<QByteArray>& libraries) {
    // Read once, so the thread count and the resident size come from the same snapshot.
    const QByteArray status = ReadProc("/proc/self/status");
    std::printf("%s: libraries %lld, threads %ld (%s), rss-kb %ld\n", when,
                static_cast<long long>(libraries.size()), StatusField(status, "Threads:"),
                ThreadNames().constData(), StatusField(status, "VmRSS:"));
    std::fflush(stdout);
}

bool SoundModuleLoaded() {
    return ReadProc("/proc/self/maps").contains("libhexhive-sound");
}

// Among the moves, those whose destination touches most balls of the moving
// colour come first; a few of the best are tried at random, as some cannot be walked.
class GreedyPlayer final : public QObject {
  public:
    // The fixed seed repeats the same random sequence from run to run. Passing `this` as context
    // drops a pending shot if the player is destroyed first.
    explicit GreedyPlayer(MoviePlayer& player) : player_(player), random_(11) {
        connect(&timer_, &QTimer::timeout, this, &GreedyPlayer::Act);
        QTimer::singleShot(500, this, [this] {
            ClickStage(player_, BoardToStage({-92.1, 217.9})); // the help window's Play
            QTimer::singleShot(kSettleMs, this, [this] {
                // Must be taken before the first move, since whatever is missing from this set is
                // later counted as added by the clearing.
                before_ = Libraries();
                PrintFigures("help closed, nothing cleared", before_);
                timer_.start(kMoveEveryMs);
            });
        });
    }

  private:
    void Act() {
        if (SoundModuleLoaded()) {
            // Stopped before the pause, or further ticks would queue the closing report again.
            timer_.stop();
            std::printf("cleared after %d moves\n", moves_);
            QTimer::singleShot(kSettleMs, this, [this] {
                PrintFigures("after the first clearing", Libraries());
                std::printf("resident in the libraries the clearing added: %ld kB\n",
                            ResidentKbOfLibrariesBut(before_));
                QApplication::quit();
            });
            return;
        }
        const HexBoard& board = player_.scene().Board();
        // A ball is still under way; this tick is given up and the next one looks again.
        if (board.vars().Moving) {
            return;
        }
        std::vector<std::pair<int, int>> moves;
        for (int ball = 0; ball < NumCells; ++ball) {
            for (int target = 0; target < NumCells; ++target) {
                if (board.cell(ball).isBall && board.cell(ball).Ball &&
                    !board.cell(target).isBall) {
                    moves.emplace_back(ball, target);
                }
            }
        }
        if (moves.empty()) {
            return;
        }
        // The stable sort keeps the shuffled order among equal counts, so ties fall at random, not
        // by cell number.
        std::shuffle(moves.begin(), moves.end(), random_);
        std::stable_sort(moves.begin(), moves.end(), [&](const auto& a, const auto& b) {
            return Touching(board, a) > Touching(board, b);
        });
        // Picks among the best four, or fewer: with two moves the range is 0 to 1. The empty check
        // above keeps size() - 1 from wrapping round.
        const auto pick = std::uniform_int_distribution<std::size_t>(
            0, std::min<std::size_t>(3, moves.size() - 1))(random_);
        ClickStage(player_, BoardToStage(CellPosition(moves[pick].first)));
        ClickStage(player_, BoardToStage(CellPosition(moves[pick].second)));
        ++moves_;
    }

    // The move must start from a cell holding a ball, as Act's list ensures. The moving ball
    // itself is left out because it will have gone from its old cell: a destination beside it and
    // two others of its colour scores 2.
    static int Touching(const HexBoard& board, const std::pair<int, int>& move) {
        const int color = board.cell(move.first).Ball->color;
        int n = 0;
        for (const int k : board.cell(move.second).Near) {
            if (k != kNoCell && k != move.first && board.cell(k).isBall && board.cell(k).Ball &&
                board.cell(k).Ball->color == color) {
                ++n;
            }
        }
        return n;
    }

    MoviePlayer& player_;
    std::mt19937 random_;
    QTimer timer_;
    int moves_ = 0;
    QSet<QByteArray> before_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("HexHive");
    // Held here because a player local to the lambda would be destroyed on return, and its timers
    // with it.
    std::unique_ptr<GreedyPlayer> player;
    return RunMainWindow(
        [&] {
            auto form = std::make_unique<TForm1>();
            player = std::make_unique<GreedyPlayer>(*form->Player());
            return form;
        },
        ShowStartupError);
}
