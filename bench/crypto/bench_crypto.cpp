// The score file's block cipher beside OpenSSL's single DES in ECB mode, both
// over the same 4 KiB buffer, and the chained framing of a typical file.

#include "crypto/BlockCipher.h"
#include "crypto/Crc.h"
#include "crypto/Framing.h"

#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <vector>

namespace {

// Each benchmark prepares its input with Buffer before the timed loop, then runs one operation on
// it per round. The two cipher benchmarks hand over their key once, outside the loop, so their
// byte rates compare the block work alone. BM_EncryptMessage passes the key with every call
// instead, and its two sizes show how the cost per byte changes with length.
constexpr std::size_t kBufferSize = 4096;
const hexhive::CipherKey kKey = {'h', 'X', '7', '#', 'k', 'q', '2', 'w'};

std::vector<std::uint8_t> Buffer(std::size_t size) {
    std::vector<std::uint8_t> buffer(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The factor is odd, so 256 successive bytes take each value once before the pattern
        // repeats: i = 2 gives 269, stored as 13.
        buffer[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return buffer;
}

void BM_BlockCipher(benchmark::State& state) {
    const hexhive::BlockCipher cipher(kKey);
    std::vector<std::uint8_t> buffer = Buffer(kBufferSize);
    for (auto _ : state) {
        for (std::size_t i = 0; i < buffer.size(); i += 8) {
            // Works in place, so each round enciphers the output of the last. The size must stay a
            // multiple of 8: 4096 bytes make 512 whole blocks.
            cipher.EncipherBlock(std::span<std::uint8_t, 8>(buffer.data() + i, 8));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_BlockCipher);

void BM_OpenSslDesEcb(benchmark::State& state) {
    DES_cblock key;
    std::copy(kKey.begin(), kKey.end(), key);
    DES_key_schedule schedule;
    // The checked variant would refuse this key, because not all its bytes have odd parity.
    DES_set_key_unchecked(&key, &schedule);
    std::vector<std::uint8_t> buffer = Buffer(kBufferSize);
    for (auto _ : state) {
        for (std::size_t i = 0; i < buffer.size(); i += 8) {
            auto* block = reinterpret_cast<DES_cblock*>(buffer.data() + i);
            DES_ecb_encrypt(block, block, &schedule, DES_ENCRYPT);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_OpenSslDesEcb);

// A context per message is what every load and save does.
void BM_EncryptMessage(benchmark::State& state) {
    const std::vector<std::uint8_t> message = Buffer(static_cast<std::size_t>(state.range(0)));
    // The frame gets 8 bytes more than the message, 56 for 48; the rate counts the message alone.
    std::vector<std::uint8_t> frame(message.size() + 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hexhive::Encrypt(message, frame, kKey));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptMessage)->Arg(48)->Arg(4096);

void BM_CalcCRC(benchmark::State& state) {
    const std::vector<std::uint8_t> message = Buffer(kBufferSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hexhive::CalcCRC(message));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(BM_CalcCRC);

} // namespace
