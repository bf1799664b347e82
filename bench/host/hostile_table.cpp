// What a valid but hostile score table just under the size limit costs the
// window: each score command run on the window's thread (as the host once ran
// them) against the same command sent to the host, which runs it on its own
// thread. Prints, per command, the medians of five runs: how long the window's
// event loop stood still at most, and how long the answer took.
// Usage: hostile_table [runs]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "host/TForm1.h"
#include "scores/ScoreCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using hexhive::CommandOutcome;

// Distinct names, so that the rule that keeps ten results a name keeps them all.
void WriteHostileTable(const std::filesystem::path& path) {
    std::string text;
    // The frame adds up to eight bytes and the checksum four.
    const std::size_t room = hexhive::kLargestScoreFile - 12;
    for (int i = 0;; ++i) {
        const std::string line =
            "d\t(n) P" + std::to_string(i) + "\t" + std::to_string(i % 100000) + "\n";
        if (text.size() + line.size() > room - 64) {
            break;
        }
        text += line;
    }
    hexhive::TScoresTable table(hexhive::DefaultFileKey());
    table.ParseText(text);
    const hexhive::WriteResult saved = table.SaveToFile(path);
    if (!saved.ok) {
        std::fprintf(stderr, "cannot write the table: %s\n", saved.error.c_str());
        std::exit(1);
    }
}

struct Run {
    double longestStillMs = 0;
    double answerMs = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ticks every 5 ms and remembers the longest gap between two ticks.
class StillWatch {
  public:
    StillWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    [[nodiscard]] double LongestMs() {
        Tick();
        return static_cast<double>(longest_) / 1e6;
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

Run OnTheWindowsThread(const std::string& name, const std::string& argument) {
    StillWatch watch;
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    (void)hexhive::RunScoreCommand(hexhive::ScoreStore{}, name, argument,
                                   [](const std::string&, const std::string&) {});
    Run run;
    run.answerMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    run.longestStillMs = watch.LongestMs();
    return run;
}

Run ThroughTheHost(hexhive::TForm1& form, const std::string& name, const std::string& argument) {
    StillWatch watch;
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    form.SWFFSCommand(&form, QString::fromStdString(name), QString::fromStdString(argument));
    while (form.ScoreWorkPending() > 0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Run run;
    run.answerMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    run.longestStillMs = watch.LongestMs();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "hexhive-hostile-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const std::filesystem::path folder = pattern;
    std::filesystem::current_path(folder);
    WriteHostileTable(folder / "original.dat");
    std::printf("table: %ju bytes (limit %ju)\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "original.dat")),
                static_cast<std::uintmax_t>(hexhive::kLargestScoreFile));

    hexhive::TForm1 form;
    form.show();
    struct Command {
        const char* name;
        const char* argument;
    };
    const Command commands[] = {{"getscore", "n"}, {"names", "n"}, {"score", "d\t(n) New\t5"}};
    std::printf("%-9s %28s %28s\n", "command", "window's thread: still/answer",
                "host's worker: still/answer");
    for (const Command& c : commands) {
        std::vector<double> stillBefore, answerBefore, stillAfter, answerAfter;
        for (int i = 0; i < runs; ++i) {
            std::filesystem::copy_file(folder / "original.dat", "table.dat",
                                       std::filesystem::copy_options::overwrite_existing);
            const Run before = OnTheWindowsThread(c.name, c.argument);
            stillBefore.push_back(before.longestStillMs);
            answerBefore.push_back(before.answerMs);
            std::filesystem::copy_file(folder / "original.dat", "table.dat",
                                       std::filesystem::copy_options::overwrite_existing);
            const Run after = ThroughTheHost(form, c.name, c.argument);
            stillAfter.push_back(after.longestStillMs);
            answerAfter.push_back(after.answerMs);
        }
        std::printf("%-9s %14.0f / %8.0f ms   %14.0f / %8.0f ms\n", c.name, Median(stillBefore),
                    Median(answerBefore), Median(stillAfter), Median(answerAfter));
    }
    // A small table, its lock held by another game for the whole wait.
    {
        std::filesystem::remove("table.dat");
        const int held = open("table.dat.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (held < 0 || flock(held, LOCK_EX | LOCK_NB) != 0) {
            return 1;
        }
        const Run before = OnTheWindowsThread("score", "d\t(n) New\t5");
        const Run after = ThroughTheHost(form, "score", "d\t(n) New\t5");
        close(held);
        std::printf("%-9s %14.0f / %8.0f ms   %14.0f / %8.0f ms   (lock held, one run)\n", "score",
                    before.longestStillMs, before.answerMs, after.longestStillMs, after.answerMs);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident: %ld MB\n", usage.ru_maxrss / 1024);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
