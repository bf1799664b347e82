// Links to the score table that another user planted: in a shared sticky
// folder, to a file that is no table, and to places the link's owner could not
// write, met by an ordinary player and by root. Each case runs on files made
// for it in a temporary folder; the users are numbers of their own.

#include "ScoreFileFixture.h"
#include "Unprivileged.h"

#include "scores/ScoreCommands.h"

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace hexhive::test {
namespace {

// Two ordinary users without password entries: whoever plants the link, and
// the player whose save meets it.
constexpr uid_t kPlanter = 64202;
constexpr uid_t kPlayer = 64201;
constexpr gid_t kTheirGroup = 64200;

constexpr const char* kText = "export PATH=$HOME/bin:$PATH\n";

class PlantedLink : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to make the files and links of two other users";
        }
        ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
        // The game's folder, shared as /tmp is: sticky and open to everyone.
        Folder("shared", 0, 01777);
        // The player's home, with a file of theirs and a table of their own.
        Folder("home", kPlayer, 0755);
        Text("home/.profile", kPlayer);
        Table("home/scores.dat", kPlayer);
        // The system's files, a copy in this folder.
        Folder("etc", 0, 0755);
        Text("etc/passwd", 0);
        Table("etc/root.dat", 0);
        // A folder of the planter's own, with a table of theirs.
        Folder("planter", kPlanter, 0755);
        Table("planter/own.dat", kPlanter);
    }
    void Folder(const std::string& name, uid_t owner, mode_t mode) {
        std::filesystem::create_directory(Path(name));
        ASSERT_EQ(chown(Path(name).c_str(), owner, kTheirGroup), 0);
        ASSERT_EQ(chmod(Path(name).c_str(), mode), 0);
    }
    void Text(const std::string& name, uid_t owner) {
        WriteBytes(Path(name), Bytes(kText, kText + std::string_view(kText).size()));
        ASSERT_EQ(chown(Path(name).c_str(), owner, kTheirGroup), 0);
        ASSERT_EQ(chmod(Path(name).c_str(), 0644), 0);
    }
    void Table(const std::string& name, uid_t owner) {
        TScoresTable table(kTestKey);
        table.AddResult("d\t(n) Old\t1");
        ASSERT_TRUE(table.SaveToFile(Path(name)).ok);
        ASSERT_EQ(chown(Path(name).c_str(), owner, kTheirGroup), 0);
        ASSERT_EQ(chmod(Path(name).c_str(), 0644), 0);
    }
    void Link(const std::string& name, const std::string& to, uid_t owner) {
        std::filesystem::create_symlink(Path(to), Path(name));
        ASSERT_EQ(lchown(Path(name).c_str(), owner, kTheirGroup), 0);
    }
    // Every name in the folder, and the bytes and owner of each file in it.
    [[nodiscard]] std::string Contents(const std::string& name) const {
        std::vector<std::string> lines;
        for (const auto& entry : std::filesystem::directory_iterator(Path(name))) {
            struct stat st {};
            EXPECT_EQ(lstat(entry.path().c_str(), &st), 0);
            std::string line = entry.path().filename().string() + " " + std::to_string(st.st_uid) +
                               " " + std::to_string(st.st_mode);
            if (S_ISREG(st.st_mode)) {
                const Bytes bytes = ReadBytes(entry.path());
                line += " " + std::string(bytes.begin(), bytes.end());
            } else if (S_ISLNK(st.st_mode)) {
                line += " -> " + std::filesystem::read_symlink(entry.path()).string();
            }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        std::string all;
        for (const auto& line : lines) {
            all += line + "\n";
        }
        return all;
    }
};

struct Case {
    const char* what;
    const char* link; // the table's name, a link
    const char* to;   // where it leads
    uid_t linkOwner;
    uid_t saver; // who saves: the player or root
    bool saved;
    const char* target; // the file written when saved, left as it was when not
    const char* said;   // in the report
};

TEST_F(PlantedLink, ASaveFollowsOnlyLinksThatCannotBeTurnedAgainstTheSaver) {
    const Case cases[] = {
        {"a link another user planted in the shared folder, to the player's own file",
         "shared/table.dat", "home/.profile", kPlanter, kPlayer, false, "home",
         "it is not followed"},
        {"a planted link to the player's own table", "shared/table.dat", "home/scores.dat",
         kPlanter, kPlayer, false, "home", "it is not followed"},
        {"the player's own link in the shared folder, to their table", "shared/table.dat",
         "home/scores.dat", kPlayer, kPlayer, true, "home/scores.dat", ""},
        {"the folder owner's link, to the player's table", "shared/table.dat", "home/scores.dat", 0,
         kPlayer, true, "home/scores.dat", ""},
        {"the player's own link to a file that is no table", "shared/table.dat", "home/.profile",
         kPlayer, kPlayer, false, "home", "which is no score table"},
        {"a planted link in the shared folder, met by root, to the system's file",
         "shared/table.dat", "etc/passwd", kPlanter, 0, false, "etc", "it is not followed"},
        {"a link in the planter's own folder, met by root, to the system's file",
         "planter/table.dat", "etc/passwd", kPlanter, 0, false, "etc", "may not write"},
        {"root's own link to the system's file", "planter/table.dat", "etc/passwd", 0, 0, false,
         "etc", "which is no score table"},
        {"a link in the planter's own folder, met by root, to root's table", "planter/table.dat",
         "etc/root.dat", kPlanter, 0, false, "etc", "may not write"},
        {"root's own link to its table", "planter/table.dat", "etc/root.dat", 0, 0, true,
         "etc/root.dat", ""},
        {"the planter's link to the planter's own table, met by root", "planter/table.dat",
         "planter/own.dat", kPlanter, 0, true, "planter/own.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link(c.link, c.to, c.linkOwner);
        const std::string untouched = c.saved ? "" : Contents(c.target);
        const std::string home = Contents("home");
        ScoreStore store;
        store.key = kTestKey;
        store.checksumReport = nullptr;
        store.file = Path(c.link);
        const auto save = [&store](std::string& output) {
            std::ostringstream problems;
            store.problems = &problems;
            const CommandOutcome outcome = CommandScore(store, "d\t(n) New\t2");
            output = problems.str();
            return outcome.saved ? 0 : 1;
        };
        std::string report;
        int status = 0;
        if (c.saver == 0) {
            status = save(report);
        } else {
            std::string why;
            const auto child = RunAsUser(c.saver, kTheirGroup, save, why);
            ASSERT_TRUE(child.has_value()) << why;
            status = child->exitStatus;
            report = child->output;
        }
        EXPECT_EQ(status, c.saved ? 0 : 1) << report;
        EXPECT_NE(report.find(c.said), std::string::npos) << report;
        EXPECT_TRUE(std::filesystem::is_symlink(Path(c.link)));
        if (c.saved) {
            EXPECT_EQ(ListingOfFile(Path(c.target)), "2 d (n) New\n1 d (n) Old\n");
        } else {
            // Nothing moved aside, no lock file made beside the target.
            EXPECT_EQ(Contents(c.target), untouched);
            EXPECT_EQ(Contents("home"), home);
        }
        // Put back for the next case.
        std::filesystem::remove(Path(c.link));
        if (c.saved) {
            struct stat st {};
            ASSERT_EQ(stat(Path(c.target).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
            Table(c.target, st.st_uid);
            std::filesystem::remove(Path(std::string(c.target) + ".lock"));
        }
    }
}

// A listing reads through a planted link no more than a save does.
TEST_F(PlantedLink, AListingDoesNotReadThroughAPlantedLink) {
    Link("shared/table.dat", "home/scores.dat", kPlanter);
    std::string why;
    const auto child = RunAsUser(
        kPlayer, kTheirGroup,
        [this](std::string& output) {
            ScoreStore store;
            store.key = kTestKey;
            store.file = Path("shared/table.dat");
            std::ostringstream problems;
            store.problems = &problems;
            int rows = 0;
            const CommandOutcome outcome =
                CommandGetScore(store, "n", [&rows](const auto&, const auto&) { ++rows; });
            output = problems.str();
            return rows == 0 && !outcome.loaded ? 0 : 1;
        },
        why);
    ASSERT_TRUE(child.has_value()) << why;
    EXPECT_EQ(child->exitStatus, 0) << child->output;
    EXPECT_NE(child->output.find("not followed"), std::string::npos) << child->output;
}

} // namespace
} // namespace hexhive::test
