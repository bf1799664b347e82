/*
 * Pins down the score file's bytes and what the loader does with files the table did not write.
 * The layout is the result text in encrypted blocks of eight bytes, then a four-byte checksum of
 * the plain text, lowest byte first. Tests save a real table, write raw bytes, or use
 * WritePlaintext to frame text that the table itself would not produce. A load that fails must
 * leave the table empty.
 */
#include "ScoreFileFixture.h"

#include "crypto/Crc.h"
#include "crypto/Framing.h"

#include <functional>
#include <sys/stat.h>

namespace hexhive::test {
namespace {

class ScoreFile : public TempFolder {
  protected:
    // Writes a file holding any plaintext, well framed, under the test key.
    void WritePlaintext(const std::string& text) {
        const Bytes plain(text.begin(), text.end());
        // Room for up to eight bytes of framing and four of checksum: 47 bytes of text become 48,
        // 48 become 56, and an empty text takes 8.
        Bytes file(plain.size() + 12);
        const std::size_t frame = Encrypt(plain, file, kTestKey);
        const std::uint32_t crc = CalcCRC(plain);
        for (int i = 0; i < 4; ++i) {
            file[frame + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
        // Drops the unused tail, because the loader takes the last four bytes as the checksum. For
        // 47 bytes of text, 59 shrink to 52.
        file.resize(frame + 4);
        WriteBytes(Path("table.dat"), file);
    }
    LoadResult Load(TScoresTable& table) { return table.LoadFromFile(Path("table.dat")); }
    void Save(TScoresTable& table) {
        const WriteResult saved = table.SaveToFile(Path("table.dat"));
        ASSERT_TRUE(saved.ok) << saved.error;
    }
};

TEST_F(ScoreFile, EmptyTableIsATwelveByteFileThatLoadsEmpty) {
    TScoresTable table(kTestKey);
    Save(table);
    const Bytes file = ReadBytes(Path("table.dat"));
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(Bytes(file.begin() + 8, file.end()), Bytes(4, 0));
    TScoresTable loaded(kTestKey);
    EXPECT_TRUE(Load(loaded).ok());
    EXPECT_TRUE(loaded.Results().empty());
}

TEST_F(ScoreFile, WorkedExampleIsSixtyBytesAndReadsBackInOrder) {
    TScoresTable table(kTestKey);
    // Added worst first, so the expected text shows that saving sorts. Each line has 24 bytes; the
    // 48 fill whole blocks, so one more block is added, and 56 plus 4 makes 60.
    table.AddResult("2001-Nov-30\t(n) Bob\t350");
    table.AddResult("2001-Dec-5\t(e) Ann\t1200");
    Save(table);

    const Bytes file = ReadBytes(Path("table.dat"));
    ASSERT_EQ(file.size(), 60u);
    const std::string expected = "2001-Dec-5\t(e) Ann\t1200\n2001-Nov-30\t(n) Bob\t350\n";
    Bytes plain(68);
    ASSERT_EQ(Decrypt(std::span(file.data(), 56), plain, kTestKey), 48);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 48), expected);
    EXPECT_EQ(plain[55], 0); // the extra filler block ends in a count of 0
    const std::uint32_t crc = CalcCRC({plain.data(), 48});
    EXPECT_EQ(Bytes(file.begin() + 56, file.end()),
              (Bytes{std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16),
                     std::uint8_t(crc >> 24)}));

    EXPECT_EQ(ListingOfFile(Path("table.dat")),
              "1200 2001-Dec-5 (e) Ann\n350 2001-Nov-30 (n) Bob\n");
}

TEST_F(ScoreFile, AnyChangedByteFailsTheLoadAndLeavesTheTableEmpty) {
    // Text of 47 bytes: no block of pure filler, so every byte matters.
    TScoresTable table(kTestKey);
    table.AddResult("2001-Dec-5\t(e) Ann\t1200");
    table.AddResult("2001-Nov-3\t(n) Bob\t350");
    Save(table);
    const Bytes good = ReadBytes(Path("table.dat"));
    ASSERT_EQ(good.size(), 52u);
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Flips the lowest and then the highest bit of each byte, 104 loads in all, across both
        // the encrypted text and the checksum.
        for (const std::uint8_t flip : {0x01, 0x80}) {
            Bytes bad = good;
            bad[i] ^= flip;
            WriteBytes(Path("table.dat"), bad);
            TScoresTable loaded(kTestKey);
            EXPECT_FALSE(Load(loaded).ok()) << "byte " << i;
            EXPECT_TRUE(loaded.Results().empty()) << "byte " << i;
        }
    }
}

TEST_F(ScoreFile, DamageAndForeignFilesAreRejectedWithTheirCause) {
    TScoresTable table(kTestKey);
    table.AddResult("d\t(n) A\t1");
    Save(table);
    const Bytes good = ReadBytes(Path("table.dat"));

    const auto statusOf = [&](const Bytes& bytes, const CipherKey& key = kTestKey) {
        WriteBytes(Path("table.dat"), bytes);
        TScoresTable loaded(key);
        const LoadStatus status = Load(loaded).status;
        EXPECT_TRUE(loaded.Results().empty());
        return status;
    };
    // Fewer than four bytes cannot hold a checksum.
    EXPECT_EQ(statusOf({}), LoadStatus::TooShort);
    EXPECT_EQ(statusOf({1, 2, 3}), LoadStatus::TooShort);
    EXPECT_EQ(statusOf({0, 0, 0, 0, 0, 0, 0}), LoadStatus::Loaded); // empty text, CRC 0
    // The four bytes before the checksum make no whole block, so the text is empty with checksum
    // 0, while the stored value is not 0.
    EXPECT_EQ(statusOf({9, 9, 9, 9, 0, 0, 0, 1}), LoadStatus::ChecksumMismatch);

    // One byte more or less shifts which four bytes are read as the checksum. The exact status is
    // left open; these checks just rule out success.
    Bytes appended = good;
    appended.push_back(0);
    EXPECT_NE(statusOf(appended), LoadStatus::Loaded);
    EXPECT_NE(statusOf(Bytes(good.begin(), good.end() - 1)), LoadStatus::Loaded);
    EXPECT_NE(statusOf(good, CipherKey{'o', 't', 'h', 'e', 'r', 'k', 'e', 'y'}),
              LoadStatus::Loaded);

    std::filesystem::remove(Path("table.dat"));
    TScoresTable missing(kTestKey);
    EXPECT_EQ(Load(missing).status, LoadStatus::Missing);
}

TEST_F(ScoreFile, OnlyARegularFileOfSaneSizeIsRead) {
    // Each would have thrown, blocked for ever or filled the memory.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        LoadStatus status;
    } cases[] = {
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); },
         LoadStatus::NotRegularFile},
        {"a FIFO without writer", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         LoadStatus::NotRegularFile},
        {"a link to /dev/zero",
         [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         LoadStatus::NotRegularFile},
        {"a file over 16 MiB",
         [](const auto& p) {
             WriteBytes(p, {});
             // One byte past the limit, 16777217, set by size alone. resize_file needs the file to
             // exist, hence the empty write before it.
             std::filesystem::resize_file(p, (16u << 20) + 1);
         },
         LoadStatus::TooLarge},
        {"a link to nothing", [](const auto& p) { std::filesystem::create_symlink("nowhere", p); },
         LoadStatus::Missing},
    };
    for (const auto& c : cases) {
        // Removes a link itself and not its target, so /dev/zero is untouched between cases.
        std::filesystem::remove_all(Path("table.dat"));
        c.make(Path("table.dat"));
        TScoresTable table(kTestKey);
        const LoadResult loaded = Load(table);
        EXPECT_EQ(loaded.status, c.status) << c.what;
        // A missing file does not count as a failure, and a link to nothing is reported as
        // missing.
        EXPECT_EQ(loaded.failed(), c.status != LoadStatus::Missing) << c.what;
        EXPECT_TRUE(table.Results().empty()) << c.what;
    }
}

TEST_F(ScoreFile, ReadsCarriageReturnsBadLinesAndAnUnterminatedLastLine) {
    // The line without tabs is skipped and reading goes on after it.
    WritePlaintext("d1\t(n) A\t30\r\njunk without tabs\nd2\t(n) B\t20\r\nd3\t(n) C\t10");
    EXPECT_EQ(ListingOfFile(Path("table.dat")), "30 d1 (n) A\n20 d2 (n) B\n10 d3 (n) C\n");
}

TEST_F(ScoreFile, EachRewriteReversesAGroupOfEqualScores) {
    // Loading gives "second", "first" in best-first order; adding "new" puts it in front, so the
    // file gets "new", "second", "first". Loading that reverses the group to "first", "second",
    // "new".
    WritePlaintext("first\tn\t5\nsecond\tn\t5\n");
    TScoresTable table(kTestKey);
    ASSERT_TRUE(Load(table).ok());
    table.AddResult("new\tn\t5");
    Save(table);
    // Loaded in file order, written best first: the new one first in the file,
    // so last in best-first order after the next load.
    EXPECT_EQ(ListingOfFile(Path("table.dat")), "5 first n\n5 second n\n5 new n\n");
}

} // namespace
} // namespace hexhive::test
