// A table that several games share: its folder may be read-only, it may be a
// link, others must go on reading it, and two games may save at once.

#include "ScoreFileFixture.h"
#include "Unprivileged.h"

#include "scores/ScoreCommands.h"

#include <fcntl.h>
#include <pwd.h>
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

// What an ordinary user's save does to tables it cannot read, may not write,
// or that have grown to the size limit, and to temporary files left behind.
// The folder is open to everyone, as a folder shared by several players is.
TEST_F(SharedTable, AnOrdinaryUsersSaveLeavesWhatItCannotReadOrWriteAsItWas) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand files to another user";
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
        GTEST_SKIP() << "no unprivileged user";
    }
    const uid_t user = nobody->pw_uid;
    // A process that has ended, and one that still runs, each with a
    // temporary file of its own left beside the table.
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        close(hold[1]);
        char end = 0;
        (void)!read(hold[0], &end, 1);
        _exit(0);
    }
    close(hold[0]);
    const std::string deadTemp = "table.dat.tmp-" + std::to_string(dead) + "-0";
    const std::string liveTemp = "table.dat.tmp-" + std::to_string(live) + "-3";

    const std::vector<std::string> untouched = {"table.dat", "table.dat.lock"};
    const struct {
        const char* what;
        uid_t owner; // of the table
        mode_t mode;
        bool damaged = false;
        std::uintmax_t sizeLimit = kLargestScoreFile;
        bool temporaries = false;
        bool saved;
        const char* said; // in the report
        const char* why;  // for the player; empty when saved
        std::vector<std::string> namesAfter;
    } cases[] = {
        {"an unreadable valid table of one's own", user, 0200, false, kLargestScoreFile, false,
         false, "could not be read (cannot open: Permission denied); it is left as it was",
         "cannot read table.dat (Permission denied)", untouched},
        {"root's private table in a shared folder", 0, 0600, false, kLargestScoreFile, false, false,
         "could not be read", "cannot read table.dat (Permission denied)", untouched},
        {"root's readable table in a shared folder", 0, 0644, false, kLargestScoreFile, false,
         false, "may not write it", "table.dat is read-only", untouched},
        {"a read-only table of one's own", user, 0444, false, kLargestScoreFile, false, false,
         "may not write it", "table.dat is read-only", untouched},
        {"a table one more result would take past the limit", user, 0644, false, 35, false, false,
         "more than the 35 that are read back", "table.dat is full", untouched},
        {"a table one more result takes exactly to the limit", user, 0644, false, 36, false, true,
         "", "", untouched},
        {"a writable table", user, 0644, false, kLargestScoreFile, false, true, "", "", untouched},
        {"a damaged table of one's own",
         user,
         0644,
         true,
         kLargestScoreFile,
         false,
         true,
         "moved it to",
         "",
         {"table.dat", "table.dat.damaged", "table.dat.lock"}},
        {"temporary files of a dead and of a live process",
         user,
         0644,
         false,
         kLargestScoreFile,
         true,
         true,
         "",
         "",
         {"table.dat", "table.dat.lock", liveTemp}},
    };
    ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path shared = Path("shared" + std::to_string(++n));
        std::filesystem::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
        const std::filesystem::path table = shared / "table.dat";
        Seed(table, {"d\t(n) Old\t1"});
        if (c.damaged) {
            WriteBytes(table, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
        }
        if (c.temporaries) {
            WriteBytes(shared / deadTemp, {1});
            WriteBytes(shared / liveTemp, {2});
        }
        ASSERT_EQ(chown(table.c_str(), c.owner, 0), 0);
        ASSERT_EQ(chmod(table.c_str(), c.mode), 0);
        const Bytes before = ReadBytes(table);

        std::string why;
        const std::optional<ChildResult> child = RunUnprivileged(
            [&](std::string& output) {
                std::ostringstream problems;
                store_.problems = &problems;
                store_.file = table;
                store_.sizeLimit = c.sizeLimit;
                const CommandOutcome outcome = CommandScore(store_, "d\t(n) New\t2");
                output = outcome.whyNotSaved + "\n" + problems.str();
                return outcome.saved ? 0 : 1;
            },
            why);
        if (!child) {
            GTEST_SKIP() << "needs an unprivileged user: " << why;
        }
        EXPECT_EQ(child->exitStatus, c.saved ? 0 : 1) << child->output;
        const std::string whyNotSaved = child->output.substr(0, child->output.find('\n'));
        EXPECT_EQ(whyNotSaved, c.why);
        EXPECT_NE(child->output.find(c.said), std::string::npos) << child->output;
        EXPECT_EQ(NamesIn(shared), c.namesAfter);
        struct stat st {};
        ASSERT_EQ(stat(table.c_str(), &st), 0);
        if (!c.saved) {
            EXPECT_EQ(ReadBytes(table), before);
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            continue;
        }
        // What the writer made, the reader takes back under the same limit.
        TScoresTable reread(kTestKey);
        reread.SetSizeLimit(c.sizeLimit);
        ASSERT_TRUE(reread.LoadFromFile(table).ok());
        EXPECT_EQ(Listing(reread), c.damaged ? "2 d (n) New\n" : "2 d (n) New\n1 d (n) Old\n");
        EXPECT_EQ(std::filesystem::file_size(table) <= c.sizeLimit, true);
    }
    close(hold[1]);
    waitpid(live, nullptr, 0);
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
