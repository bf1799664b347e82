/*
 * Gives the score tests a private folder, a fixed key and helpers for raw bytes and readable
 * listings. Paths come from Path, which needs SetUp to have run. ReadBytes and WriteBytes bypass
 * the table code, so tests can inspect or damage a file, while ListingOfFile loads it through a
 * fresh table and prints it with Listing.
 */
#pragma once

#include "scores/ScoresTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hexhive::test {

using Bytes = std::vector<std::uint8_t>;

inline const CipherKey kTestKey = {'T', 'e', 's', 't', 'K', 'e', 'y', '!'};

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "hexhive-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so pattern must be mutable and
        // names the folder only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    [[nodiscard]] std::filesystem::path Path(const std::string& name) const {
        return folder_ / name;
    }
    [[nodiscard]] std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Every result of a table in best-first order, one "score date name" line each.
inline std::string Listing(const TScoresTable& table) {
    std::string listing;
    table.WalkBestFirst([&](std::int32_t score, const std::string& date, const std::string& name) {
        listing += std::to_string(score) + " " + date + " " + name + "\n";
        return true;
    });
    return listing;
}

inline std::string ListingOfFile(const std::filesystem::path& path,
                                 const CipherKey& key = kTestKey) {
    TScoresTable table(key);
    // A failed load is recorded without ending the caller's test, which goes on with whatever the
    // table holds.
    EXPECT_TRUE(table.LoadFromFile(path).ok()) << path;
    return Listing(table);
}

} // namespace hexhive::test
