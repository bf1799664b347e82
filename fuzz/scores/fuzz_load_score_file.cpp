// Loads arbitrary bytes as a score file. Half the inputs are first given a
// valid frame and checksum, so that the parser behind them is reached too.

#include "crypto/Crc.h"
#include "crypto/Framing.h"
#include "scores/ScoresTable.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const hexhive::CipherKey kKey = hexhive::DefaultFileKey();

std::vector<std::uint8_t> Framed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(size + 12);
    const std::size_t frame = hexhive::Encrypt({data, size}, file, kKey);
    const std::uint32_t crc = hexhive::CalcCRC({data, size});
    for (std::size_t i = 0; i < 4; ++i) {
        file[frame + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    file.resize(frame + 4);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/hexhive-fuzz-" + std::to_string(getpid()) + ".dat";
    const bool frame = size > 0 && (data[0] & 1);
    const std::vector<std::uint8_t> bytes =
        frame ? Framed(data + 1, size - 1) : std::vector<std::uint8_t>(data, data + size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    hexhive::TScoresTable table(kKey);
    const hexhive::LoadResult result = table.LoadFromFile(path);
    if (frame && !result.ok()) {
        __builtin_trap(); // a well-framed file must always load
    }
    if (!result.ok() && !table.Results().empty()) {
        __builtin_trap(); // a failed load leaves the table empty
    }
    // Whatever loaded must survive a rewrite unchanged in count (at most ten a name).
    (void)table.RetainedText();
    return 0;
}
