// The cost of drawing a frame of the stage from the sprite caches, at the large size
// of a 1280 x 1024 screen, and of the first frame after a size change, which renders
// every sprite afresh.

#include "screens/Scene.h"
#include "screens/art/BoardArt.h"
#include "screens/art/StagePainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace hexhive {
namespace {

const QRect kLarge(0, 0, 1126, 975);

class Rig {
  public:
    enum class Help { Closed, Open };
    explicit Rig(Help help = Help::Closed) : scene_(Services()) {
        scene_.Start();
        if (help == Help::Closed) {
            scene_.ShowHelpWnd(); // closes it
            Frames(6);
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            now_ += 40;
            scene_.FrameStep();
        }
    }
    void Click(int k) {
        const Point at = BoardToStage(CellPosition(k));
        scene_.MousePress(at);
        scene_.MouseRelease(at);
    }
    // A cell with a ball and a free neighbour to the west.
    [[nodiscard]] int Mover() const {
        for (int k = 0; k < NumCells; ++k) {
            const Cell& cell = scene_.Board().cell(k);
            const int west = cell.Near[West];
            if (cell.isBall && west != kNoCell && !scene_.Board().cell(west).Ball) {
                return k;
            }
        }
        return kNoCell;
    }
    // The free cell farthest from cell k, for a long walk.
    [[nodiscard]] int FarthestFree(int k) const {
        const Point from = CellPosition(k);
        int farthest = kNoCell;
        double longest = -1;
        for (int cell = 0; cell < NumCells; ++cell) {
            const Point to = CellPosition(cell);
            const double length = std::hypot(to.x - from.x, to.y - from.y);
            if (!scene_.Board().cell(cell).isBall && length > longest) {
                farthest = cell;
                longest = length;
            }
        }
        return farthest;
    }
    Scene& scene() { return scene_; }

  private:
    SceneServices Services() {
        SceneServices services;
        services.nowMs = [this] { return now_; };
        services.randomBelow = [this](int bound) {
            return std::uniform_int_distribution<int>(0, bound - 1)(random_);
        };
        return services;
    }

    std::int64_t now_ = 0;
    std::mt19937 random_{5};
    Scene scene_;
};

QImage Surface(const QRect& target, double ratio) {
    QImage image(target.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

void Paint(StagePainter& stage, const Scene& scene, QImage& image, const QRect& target,
           double ratio, const QRegion* clip = nullptr) {
    QPainter painter(&image);
    if (clip != nullptr) {
        painter.setClipRegion(*clip);
    }
    stage.Paint(painter, scene, target, ratio);
}

// A whole frame with a ball bouncing under the pointer's selection and a carrier
// mid-hop: the selected ball is the carried one, so the move runs on a second rig.
void BM_WholeFrame(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0));
    Rig rig;
    rig.Click(rig.Mover());
    Rig moving;
    const int from = moving.Mover();
    moving.Click(from);
    moving.Click(moving.scene().Board().cell(from).Near[West]);
    moving.Frames(3);
    StagePainter stage;
    QImage image = Surface(kLarge, ratio);
    Paint(stage, moving.scene(), image, kLarge, ratio);
    Paint(stage, rig.scene(), image, kLarge, ratio);
    bool bounce = true;
    for (auto _ : state) {
        Paint(stage, bounce ? rig.scene() : moving.scene(), image, kLarge, ratio);
        bounce = !bounce;
        rig.Frames(1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WholeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the player widget does each frame: step, ask what changed, repaint that.
void BM_ChangedFrame(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0));
    Rig rig;
    rig.Click(rig.Mover());
    StagePainter stage;
    QImage image = Surface(kLarge, ratio);
    Paint(stage, rig.scene(), image, kLarge, ratio);
    for (auto _ : state) {
        rig.Frames(1);
        const QRegion changed = stage.ChangedRegion(rig.scene(), kLarge);
        Paint(stage, rig.scene(), image, kLarge, ratio, &changed);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChangedFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A frame of the carrier's walk across the board as the player widget shows
// it: what changed is looked for in the whole scene (0) or in the carrier and
// its ball alone (1), and that box is drawn. A walk that ends starts again.
void BM_WalkFrame(benchmark::State& state) {
    const bool alone = state.range(0) == 1;
    StagePainter stage;
    QImage box(kLarge.size(), QImage::Format_RGB32);
    std::unique_ptr<Rig> rig;
    const auto startWalk = [&] {
        rig = std::make_unique<Rig>();
        const int from = rig->Mover();
        rig->Click(from);
        rig->Frames(1);
        rig->Click(rig->FarthestFree(from));
        while (!rig->scene().CarrierAlone()) {
            rig->Frames(1);
        }
        (void)stage.ChangedRegion(rig->scene(), kLarge);
        stage.TakeLatestAsShown(kLarge);
    };
    startWalk();
    for (auto _ : state) {
        rig->Frames(1);
        if (!rig->scene().CarrierAlone()) {
            state.PauseTiming();
            startWalk();
            state.ResumeTiming();
            continue;
        }
        const QRegion changed = alone ? stage.ChangedCarrier(rig->scene(), kLarge)
                                      : stage.ChangedRegion(rig->scene(), kLarge);
        QPainter painter(&box);
        painter.setClipRect(changed.boundingRect());
        stage.PaintLatest(painter, kLarge, 1);
        benchmark::DoNotOptimize(box.constBits());
    }
}
BENCHMARK(BM_WalkFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The start of a game as the player widget draws it: the first frame with the
// help window open, every sprite rendered afresh, and the frames that follow it
// while the help window settles.
void BM_FirstFramesAtStart(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig(Rig::Help::Open);
        StagePainter stage;
        QImage image = Surface(kLarge, 1);
        Paint(stage, rig.scene(), image, kLarge, 1);
        for (int frame = 0; frame < 5; ++frame) {
            rig.Frames(1);
            const QRegion changed = stage.ChangedRegion(rig.scene(), kLarge);
            Paint(stage, rig.scene(), image, kLarge, 1, &changed);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FirstFramesAtStart)->Unit(benchmark::kMillisecond);

// The first frame alone at start, in wall time: drawn here (0), or with its
// largest pictures drawn meanwhile on helper threads (1), as the player widget does.
void BM_FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig(Rig::Help::Open);
        StagePainter stage;
        if (state.range(0) == 1) {
            stage.PrefetchFirstFrame(kLarge, 1);
        }
        QImage image = Surface(kLarge, 1);
        Paint(stage, rig.scene(), image, kLarge, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two sizes in turn, so every frame is the first after a size change; with the
// help window open (as at start) when the second argument is 1.
void BM_FirstFrameAfterSizeChange(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0));
    Rig rig;
    rig.Click(rig.Mover());
    if (state.range(1) == 1) {
        rig.scene().ShowHelpWnd();
    }
    StagePainter stage;
    const QRect other(0, 0, 866, 750);
    QImage large = Surface(kLarge, ratio);
    QImage small = Surface(other, ratio);
    bool toLarge = true;
    for (auto _ : state) {
        if (toLarge) {
            Paint(stage, rig.scene(), large, kLarge, ratio);
        } else {
            Paint(stage, rig.scene(), small, other, ratio);
        }
        toLarge = !toLarge;
    }
}
BENCHMARK(BM_FirstFrameAfterSizeChange)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// The stage's still parts, kept as one sprite per size: the box a bouncing
// ball changes, and the whole window.
void BM_StageFromKeptSprite(benchmark::State& state) {
    const art::DrawItem stage = art::StageBase();
    const QRect box = state.range(0) == 1 ? kLarge : QRect(555, 560, 77, 80);
    QImage image(kLarge.size(), QImage::Format_RGB32);
    art::SpriteCache sprites;
    sprites.Use(1.625, 1);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setClipRect(box);
        painter.drawPixmap(QPointF(2, 0), sprites.Sprite(stage));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StageFromKeptSprite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace hexhive

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
