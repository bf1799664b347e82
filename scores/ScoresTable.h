#pragma once
// The stored results in memory. Each score command builds one table, fills it
// from the score file, uses it and drops it; no table outlives its command.

#include "crypto/BlockCipher.h"
#include "scores/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace hexhive {

// One result's texts, 8-bit and stored exactly as received (never trimmed).
struct TScoresTableRec {
    std::string Date; // as the score save window formats it; never parsed
    std::string Name; // level tag "(n) ", "(e) " or "(m) " then the player's name
    bool operator==(const TScoresTableRec&) const = default;
};

enum class LoadStatus {
    Loaded,
    Missing,          // no file yet: an empty table, nothing wrong
    CannotOpen,       // not readable
    NotRegularFile,   // a folder, FIFO or device under the file's name
    TooLarge,         // far larger than any table, so no table
    ReadError,        // the system failed while reading
    TooShort,         // under the four checksum bytes
    LengthOutOfRange, // the frame claims a length it cannot hold: damage or another key
    ChecksumMismatch,
};

[[nodiscard]] std::string_view DescribeLoadStatus(LoadStatus status);

struct LoadResult {
    LoadStatus status = LoadStatus::Loaded;
    std::uint32_t storedChecksum = 0; // set on a checksum mismatch
    std::uint32_t computedChecksum = 0;
    int systemError = 0; // the errno behind CannotOpen and ReadError
    [[nodiscard]] bool ok() const { return status == LoadStatus::Loaded; }
    // A file was there but gave no table; a missing file is no failure.
    [[nodiscard]] bool failed() const { return !ok() && status != LoadStatus::Missing; }
    // The file was read, or looked at, and is no table: keeping it aside loses
    // nothing. A file that could not be opened or read has not been shown to be
    // damaged and must stay where it is.
    [[nodiscard]] bool damaged() const {
        return status == LoadStatus::NotRegularFile || status == LoadStatus::TooLarge ||
               status == LoadStatus::TooShort || status == LoadStatus::LengthOutOfRange ||
               status == LoadStatus::ChecksumMismatch;
    }
};

// The largest score file that is read, and so the largest that is written: far
// above any real table (ten thousand results take about 400 KiB), low enough
// that a wrong file named like the table cannot exhaust memory.
inline constexpr std::uintmax_t kLargestScoreFile = 16u << 20;

// The cause of a load's failure in words, with the system's reason if any.
[[nodiscard]] std::string DescribeLoad(const LoadResult& result);

class TScoresTable {
  public:
    // Ascending by score; equal scores in the order they were inserted.
    using ResultMap = std::multimap<std::int32_t, TScoresTableRec>;
    // Returns false to stop the walk.
    using Visitor =
        std::function<bool(std::int32_t score, const std::string& date, const std::string& name)>;

    explicit TScoresTable(const CipherKey& fileKey);

    // Lowers the size limit that loading and saving share (tests use a small one).
    void SetSizeLimit(std::uintmax_t bytes) { sizeLimit_ = bytes; }
    [[nodiscard]] std::uintmax_t SizeLimit() const { return sizeLimit_; }

    // Parses the argument of the command "score": date, tab, name, tab, score.
    void AddResult(std::string_view argument);
    // Puts a result after every result of the same score.
    void Insert(std::int32_t score, TScoresTableRec record);

    // Best first: descending by score, and among equal scores the one inserted last.
    void WalkBestFirst(const Visitor& visit) const;

    // On failure the table is left empty; it never throws.
    LoadResult LoadFromFile(const std::filesystem::path& path);
    // Writes the retained results atomically (in place only where the folder
    // allows no other way); on failure the old file is untouched. A file that
    // would pass the size limit is not written, since it could not be read back.
    WriteResult SaveToFile(const std::filesystem::path& path, const WriteStepHook& hook = {});

    // The plaintext the file holds: one line per retained result, best first.
    [[nodiscard]] std::string RetainedText();
    // Adds the results of a plaintext, one per line holding exactly two tabs.
    void ParseText(std::string_view text);

    [[nodiscard]] const ResultMap& Results() const { return results_; }

    // Of each distinct level-tagged name, the first ten in best-first order are kept.
    static constexpr int kResultsKeptPerName = 10;

  private:
    LoadResult Load(const std::filesystem::path& path);

    ResultMap results_;
    std::map<std::string, int> nameCounts_;
    CipherKey fileKey_;
    std::uintmax_t sizeLimit_ = kLargestScoreFile;
};

// The value of a score text: leading white space, an optional sign, then
// digits up to the first other character; no digits give 0. Values beyond the
// 32-bit range clamp to it.
[[nodiscard]] std::int32_t ParseScore(std::string_view text);

// The built-in key of the score file.
[[nodiscard]] CipherKey DefaultFileKey();
// Eight bytes of text as a key; false when the text is not eight bytes long.
[[nodiscard]] bool KeyFromText(std::string_view text, CipherKey& key);

} // namespace hexhive
