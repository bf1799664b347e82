// The score file: the chained cipher frame of the retained results' text,
// then the text's CRC, least significant byte first. No header, no version.

#include "scores/AtomicFile.h"
#include "scores/ScoresTable.h"

#include "crypto/Crc.h"
#include "crypto/Framing.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace hexhive {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kChecksumSize = 4;

bool ReadWholeFile(const std::filesystem::path& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::uint32_t ReadLittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

} // namespace

LoadResult TScoresTable::LoadFromFile(const std::filesystem::path& path) {
    Bytes file;
    if (!ReadWholeFile(path, file)) {
        return {LoadStatus::CannotOpen};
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

bool TScoresTable::SaveToFile(const std::filesystem::path& path, std::string& error,
                              const WriteStepHook& hook) {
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
    return WriteFileAtomically(path, file, error, hook);
}

} // namespace hexhive
