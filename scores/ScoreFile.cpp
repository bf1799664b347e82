// The score file: the chained cipher frame of the retained results' text,
// then the text's CRC, least significant byte first. No header, no version.

#include "scores/AtomicFile.h"
#include "scores/ScoresTable.h"

#include "crypto/Crc.h"
#include "crypto/Framing.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hexhive {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kChecksumSize = 4;

constexpr std::size_t kPiece = 10240;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

// Reads only a regular file of sane size. A FIFO, a device or a folder under
// the table's name is refused before reading, and O_NONBLOCK keeps the open
// itself from waiting on a FIFO that has no writer.
LoadResult ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, Bytes& bytes) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return {LoadStatus::NotRegularFile};
    }
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return {errno == ENOENT ? LoadStatus::Missing : LoadStatus::CannotOpen, 0, 0, errno};
    }
    // What was opened counts, not what the name showed a moment before.
    if (fstat(fd.get(), &st) != 0) {
        return {LoadStatus::ReadError, 0, 0, errno};
    }
    if (!S_ISREG(st.st_mode)) {
        return {LoadStatus::NotRegularFile};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        return {LoadStatus::TooLarge};
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t piece[kPiece];
    for (;;) {
        const ssize_t got = read(fd.get(), piece, sizeof piece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {LoadStatus::ReadError, 0, 0, errno};
        }
        if (got == 0) {
            return {};
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            return {LoadStatus::TooLarge};
        }
        bytes.insert(bytes.end(), piece, piece + got);
    }
}

std::uint32_t ReadLittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

} // namespace

LoadResult TScoresTable::LoadFromFile(const std::filesystem::path& path) {
    // A failed load must never end the program: it counts as an empty table.
    try {
        return Load(path);
    } catch (const std::exception&) {
        results_.clear();
        return {LoadStatus::ReadError, 0, 0, ENOMEM};
    }
}

LoadResult TScoresTable::Load(const std::filesystem::path& path) {
    Bytes file;
    if (const LoadResult read = ReadWholeFile(path, sizeLimit_, file); !read.ok()) {
        return read;
    }
    if (file.size() < kChecksumSize) {
        return {LoadStatus::TooShort};
    }
    const std::size_t frameSize = file.size() - kChecksumSize;
    Bytes message(file.size() + 8);
    const std::ptrdiff_t length = Decrypt(std::span(file.data(), frameSize), message, fileKey_);
    if (length < 0 || length > static_cast<std::ptrdiff_t>(frameSize - frameSize % 8)) {
        return {LoadStatus::LengthOutOfRange};
    }
    const std::span<const std::uint8_t> text(message.data(), static_cast<std::size_t>(length));
    const std::uint32_t stored = ReadLittleEndian32(file.data() + frameSize);
    const std::uint32_t computed = CalcCRC(text);
    if (stored != computed) {
        return {LoadStatus::ChecksumMismatch, stored, computed};
    }
    ParseText({reinterpret_cast<const char*>(text.data()), text.size()});
    return {};
}

WriteResult TScoresTable::SaveToFile(const std::filesystem::path& path, const WriteStepHook& hook) {
    const std::string text = RetainedText();
    const std::span<const std::uint8_t> plain(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    Bytes file(text.size() + 8 + kChecksumSize);
    const std::size_t frameSize = Encrypt(plain, file, fileKey_);
    const std::uint32_t checksum = CalcCRC(plain);
    for (std::size_t i = 0; i < kChecksumSize; ++i) {
        file[frameSize + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
    }
    file.resize(frameSize + kChecksumSize);
    if (file.size() > sizeLimit_) {
        WriteResult full;
        full.error = "the table would take " + std::to_string(file.size()) +
                     " bytes, more than the " + std::to_string(sizeLimit_) + " that are read back";
        full.systemError = EFBIG;
        return full;
    }
    return WriteFileAtomically(path, file, hook);
}

} // namespace hexhive
