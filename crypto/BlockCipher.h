#pragma once
// The score file's 64-bit block cipher: DES in every table and round, except
// that each 32-bit half is formed with its first byte least significant.
// Standard DES therefore gives other blocks and cannot read the score file.

#include <array>
#include <cstdint>
#include <span>

namespace hexhive {

using CipherBlock = std::array<std::uint8_t, 8>;
using CipherKey = std::array<std::uint8_t, 8>;

// A working context: the sixteen subkeys of one key. The lookup tables are
// built at compile time and shared, so a context is cheap to make per message.
class BlockCipher {
  public:
    explicit BlockCipher(const CipherKey& key);

    void EncipherBlock(std::span<std::uint8_t, 8> block) const;
    void DecipherBlock(std::span<std::uint8_t, 8> block) const;

  private:
    // Each subkey as eight 6-bit groups, group j meeting the input of S-box j+1.
    using Subkey = std::array<std::uint8_t, 8>;
    std::array<Subkey, 16> subkeys_{};

    template <bool Decipher> void Crypt(std::span<std::uint8_t, 8> block) const;
};

} // namespace hexhive
