// The settings file and how the command line stands over it.
#include "results/Options.h"
#include "results/ConfigFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace hexhive::test {
namespace {

using namespace hexhive::results;

// Spaces around a name and its value and the carriage return at the line's end are dropped, and
// blank and comment lines give no argument. A name listed in switches becomes a bare --quiet when
// true and nothing when false, so the later "quiet = false" does not take back the earlier "quiet
// = true".
TEST(SettingsFile, LinesBecomeOptionsAndMistakesNameTheirLine) {
    const std::vector<std::string_view> switches{"quiet"};
    std::string problem;
    const auto args = SettingsAsArguments("# comment\n\n  listen =  [::1]:80 \r\n"
                                          "quiet = true\ntrusted-proxy=10.0.0.1\nquiet = false\n",
                                          switches, problem);
    ASSERT_TRUE(args) << problem;
    EXPECT_EQ(*args, (std::vector<std::string>{"--listen", "[::1]:80", "--quiet", "--trusted-proxy",
                                               "10.0.0.1"}));
    const struct {
        const char* text;
        const char* problem;
    } wrong[] = {
        {"listen = a:1\nlisten\n", "line 2: expected name = value"},
        {"= 3\n", "line 1: expected name = value"},
        {"--listen = a:1\n", "line 1: expected name = value"},
        {"quiet = yes\n", "line 1: quiet is true or false"},
        {"config = other.conf\n", "line 1: config has no place"},
    };
    for (const auto& c : wrong) {
        // Cleared so that a message left by the case before cannot satisfy the check below.
        problem.clear();
        EXPECT_FALSE(SettingsAsArguments(c.text, switches, problem)) << c.text;
        EXPECT_TRUE(problem.starts_with(c.problem)) << problem;
    }
}

TEST(SettingsFile, TheCommandLineOverridesTheFile) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("hexhive_settings_" + std::to_string(::getpid()) + ".conf");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before ParseCommandLine reads it.
    std::ofstream(file) << "publish-limit = 7\npage-seconds = 9\nquiet = true\n"
                           "database = sqlite:/var/lib/x.sqlite\n";
    std::string problem;
    // The file says 9 seconds a page and the command line says 3: the 3 wins although --config
    // comes after it, while publish-limit, which only the file gives, stays 7.
    const auto line = ParseCommandLine({"--page-seconds", "3", "--config", file.string()}, problem);
    ASSERT_TRUE(line) << problem;
    EXPECT_EQ(line->settingsFile, file.string());
    EXPECT_EQ(line->server.handlers.publishesPerMinute, 7);
    EXPECT_EQ(line->server.handlers.pageSeconds, 3);
    EXPECT_FALSE(line->server.logRequests);
    EXPECT_EQ(line->database, "sqlite:/var/lib/x.sqlite");

    // Opening the file again empties it, so this is now its only setting. The setting is read as
    // the argument --publish-limit, and the message names it that way.
    std::ofstream(file) << "publish-limit = many\n";
    EXPECT_FALSE(ParseCommandLine({"--config", file.string()}, problem));
    EXPECT_NE(problem.find("bad value for --publish-limit: many"), std::string::npos) << problem;
    std::filesystem::remove(file);
    EXPECT_FALSE(ParseCommandLine({"--config", file.string()}, problem));
    EXPECT_NE(problem.find("cannot read the settings file"), std::string::npos) << problem;

    EXPECT_TRUE(ParseCommandLine({"--listen", "x:1", "--help"}, problem)->help);
    EXPECT_TRUE(ParseCommandLine({"--version"}, problem)->version);
}

} // namespace
} // namespace hexhive::test
