// A table that several games share: its folder may be read-only, it may be a
// link, others must go on reading it, and two games may save at once.

#include "ScoreFileFixture.h"
#include "Unprivileged.h"

#include "scores/ScoreCommands.h"

#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace hexhive::test {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class SharedTable : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        store_.key = kTestKey;
        store_.checksumReport = nullptr;
        store_.problems = &problems_;
    }
    // Writes a table of the given results straight to `path`.
    static void Seed(const std::filesystem::path& path,
                     std::initializer_list<const char*> results) {
        TScoresTable table(kTestKey);
        for (const char* result : results) {
            table.AddResult(result);
        }
        const WriteResult saved = table.SaveToFile(path);
        ASSERT_TRUE(saved.ok) << saved.error;
    }
    CommandOutcome Score(const std::filesystem::path& file, std::string_view argument) {
        store_.file = file;
        return CommandScore(store_, argument);
    }
    [[nodiscard]] static std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScoreStore store_;
    std::ostringstream problems_;
};

TEST_F(SharedTable, SavingKeepsTheFilesPermissions) {
    for (const mode_t mode : {0644, 0664, 0640, 0600, 0444}) {
        Seed(Path("table.dat"), {"d\t(n) Old\t1"});
        ASSERT_EQ(chmod(Path("table.dat").c_str(), mode), 0);
        ASSERT_TRUE(Score(Path("table.dat"), "d\t(n) New\t2").ok()) << problems_.str();
        EXPECT_EQ(ModeOf(Path("table.dat")), mode) << std::oct << mode;
        EXPECT_EQ(ListingOfFile(Path("table.dat")), "2 d (n) New\n1 d (n) Old\n");
    }
}

TEST_F(SharedTable, ANewFileTakesTheUmask) {
    for (const mode_t mask : {022, 027, 077}) {
        std::filesystem::remove(Path("table.dat"));
        const mode_t before = umask(mask);
        const bool ok = Score(Path("table.dat"), "d\t(n) New\t2").ok();
        umask(before);
        ASSERT_TRUE(ok) << problems_.str();
        EXPECT_EQ(ModeOf(Path("table.dat")), 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(SharedTable, ThroughALinkTheFileItLeadsToIsReplacedInItsOwnFolder) {
    std::filesystem::create_directory(Path("shared"));
    std::filesystem::create_directory(Path("game"));
    Seed(Path("shared/real.dat"), {"d\t(n) Old\t1"});
    ASSERT_EQ(chmod(Path("shared/real.dat").c_str(), 0664), 0);
    std::filesystem::create_symlink("../shared/real.dat", Path("game/table.dat"));

    ASSERT_TRUE(Score(Path("game/table.dat"), "d\t(n) New\t2").ok()) << problems_.str();
    EXPECT_EQ(std::filesystem::read_symlink(Path("game/table.dat")), "../shared/real.dat");
    EXPECT_EQ(ListingOfFile(Path("shared/real.dat")), "2 d (n) New\n1 d (n) Old\n");
    EXPECT_EQ(ModeOf(Path("shared/real.dat")), 0664u);
    // The lock lies beside the shared file, so games reaching it by other links share it.
    EXPECT_EQ(NamesIn(Path("shared")), (std::vector<std::string>{"real.dat", "real.dat.lock"}));
    EXPECT_EQ(NamesIn(Path("game")), std::vector<std::string>{"table.dat"});

    // A link to a file not made yet: the file is made where the link points.
    std::filesystem::create_symlink("../shared/new.dat", Path("game/other.dat"));
    ASSERT_TRUE(Score(Path("game/other.dat"), "d\t(e) First\t3").ok()) << problems_.str();
    EXPECT_TRUE(std::filesystem::is_symlink(Path("game/other.dat")));
    EXPECT_EQ(ListingOfFile(Path("shared/new.dat")), "3 d (e) First\n");
}

// A folder the player may not write to, holding a table the player may write:
// no temporary file, no lock file can be made there.
TEST_F(SharedTable, InAReadOnlyFolderAWritableTableIsWrittenInPlace) {
    const struct {
        mode_t tableMode;
        bool saved;
        const char* listing;
        const char* said;
    } cases[] = {
        {0666, true, "2 d (n) New\n1 d (n) Old\n", "saved in place, not atomically"},
        {0644, false, "1 d (n) Old\n", "not saved"},
    };
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    std::filesystem::create_directory(Path("ro"));
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(Path("ro").c_str(), 0755), 0);
        Seed(Path("ro/table.dat"), {"d\t(n) Old\t1"});
        ASSERT_EQ(chmod(Path("ro/table.dat").c_str(), c.tableMode), 0);
        ASSERT_EQ(chmod(Path("ro").c_str(), 0555), 0);

        std::string why;
        const std::optional<ChildResult> child = RunUnprivileged(
            [&](std::string& output) {
                std::ostringstream problems;
                store_.problems = &problems;
                store_.file = Path("ro/table.dat");
                const bool ok = CommandScore(store_, "d\t(n) New\t2").ok();
                output = problems.str();
                return ok ? 0 : 1;
            },
            why);
        if (!child) {
            GTEST_SKIP() << "needs an unprivileged user: " << why;
        }
        EXPECT_EQ(child->exitStatus, c.saved ? 0 : 1) << child->output;
        EXPECT_NE(child->output.find(c.said), std::string::npos) << child->output;
        EXPECT_EQ(ListingOfFile(Path("ro/table.dat")), c.listing);
        EXPECT_EQ(ModeOf(Path("ro/table.dat")), c.tableMode);
        EXPECT_EQ(NamesIn(Path("ro")), std::vector<std::string>{"table.dat"});
    }
}

// A clock that only moves when slept on, so waiting costs no real time.
struct FakeClock {
    std::chrono::steady_clock::time_point time{};
    std::chrono::milliseconds slept{0};
    int sleeps = 0;
    std::function<void()> onSleep = [] {};

    WaitClock Clock() {
        return {[this] { return time; },
                [this](std::chrono::milliseconds pause) {
                    time += pause;
                    slept += pause;
                    ++sleeps;
                    onSleep();
                }};
    }
};

// Another game's save, holding the lock.
int HoldLock(const std::filesystem::path& lockFile) {
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

TEST_F(SharedTable, ALockHeldForTheWholeWaitFailsTheSaveAndLosesNothingElse) {
    Seed(Path("table.dat"), {"d\t(n) Old\t1"});
    const int held = HoldLock(Path("table.dat.lock"));
    FakeClock clock;
    store_.lockWait = {std::chrono::milliseconds(3000), clock.Clock()};

    const CommandOutcome outcome = Score(Path("table.dat"), "d\t(n) New\t2");
    close(held);
    EXPECT_FALSE(outcome.saved);
    EXPECT_GE(clock.slept, std::chrono::milliseconds(3000));
    EXPECT_LT(clock.slept, std::chrono::milliseconds(3100));
    EXPECT_NE(problems_.str().find("not saved"), std::string::npos) << problems_.str();
    EXPECT_NE(problems_.str().find("locked"), std::string::npos) << problems_.str();
    EXPECT_EQ(ListingOfFile(Path("table.dat")), "1 d (n) Old\n");
}

TEST_F(SharedTable, ALockFreedDuringTheWaitIsTaken) {
    Seed(Path("table.dat"), {"d\t(n) Old\t1"});
    int held = HoldLock(Path("table.dat.lock"));
    FakeClock clock;
    clock.onSleep = [&] {
        if (clock.sleeps == 3) {
            close(held); // the other game's save ends
            held = -1;
        }
    };
    store_.lockWait = {std::chrono::milliseconds(3000), clock.Clock()};

    EXPECT_TRUE(Score(Path("table.dat"), "d\t(n) New\t2").ok()) << problems_.str();
    EXPECT_EQ(clock.sleeps, 3);
    EXPECT_EQ(held, -1);
    EXPECT_EQ(ListingOfFile(Path("table.dat")), "2 d (n) New\n1 d (n) Old\n");
}

// Two streams of 500 "score" commands each, all at once. Every name is new, so
// the rule that keeps ten results a name keeps them all. The folder lies in
// memory where there is one: this is about the lock, not the disk's speed.
TEST_F(SharedTable, TwoProcessesSavingAtOnceKeepEveryResult) {
    constexpr int kPerProcess = 500;
    const std::filesystem::path memory = "/dev/shm";
    std::string pattern =
        ((access(memory.c_str(), W_OK) == 0 ? memory : std::filesystem::temp_directory_path()) /
         "hexhive-shared-XXXXXX")
            .string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    store_.file = folder / "table.dat";

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    for (const char* player : {"A", "B"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[1]);
            char go = 0;
            (void)!read(ready[0], &go, 1); // both start together
            store_.problems = &std::cerr;
            int lost = 0;
            for (int i = 1; i <= kPerProcess; ++i) {
                const std::string result =
                    "d\t(n) " + std::string(player) + std::to_string(i) + "\t" + std::to_string(i);
                lost += CommandScore(store_, result).ok() ? 0 : 1;
                // A pause, as between two runs of the tool or two games: a loop
                // that took the lock again the instant it let go could keep a
                // polling waiter out for good, which no real saver does.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            _exit(lost == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    close(ready[0]);
    close(ready[1]); // end of file: go
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }

    TScoresTable table(kTestKey);
    ASSERT_TRUE(table.LoadFromFile(store_.file).ok());
    std::set<std::string> names;
    table.WalkBestFirst([&](std::int32_t, const std::string&, const std::string& name) {
        names.insert(name);
        return true;
    });
    std::filesystem::remove_all(folder);
    EXPECT_EQ(table.Results().size(), 2u * kPerProcess);
    EXPECT_EQ(names.size(), 2u * kPerProcess);
    EXPECT_TRUE(names.contains("(n) A1") && names.contains("(n) B500"));
}

} // namespace
} // namespace hexhive::test
