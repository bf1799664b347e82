// A game's record from arbitrary bytes. Odd inputs are decoded as text; a text
// that decodes must encode back to itself and replay without a crash. Even inputs
// become a well-formed record (seed, options, moves between cells in range), so
// that the replay's own refusals and long games are reached as well.

#include "game/GameRecord.h"
#include "game/Replay.h"

#include <cstdint>
#include <string_view>

namespace {

void Replay(const hexhive::GameRecord& record) {
    int steps = 0;
    const auto result = hexhive::ReplayRecord(record, [&](const hexhive::ReplayStep& step) {
        if (step.index != steps++) {
            __builtin_trap(); // steps come in order, one a move
        }
    });
    if (result && result->moves != record.MoveCount()) {
        __builtin_trap(); // a replay that succeeds has played every move
    }
    if (!result && result.error().message.empty()) {
        __builtin_trap(); // every refusal says why
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
        const auto record = hexhive::DecodeRecord(text);
        if (record) {
            if (hexhive::EncodeRecord(*record).value() != text) {
                __builtin_trap(); // one record, one text
            }
            Replay(*record);
        }
        return 0;
    }
    hexhive::GameRecord record;
    std::size_t at = 1;
    for (int i = 0; i < 6 && at < size; ++i) {
        record.seed = record.seed << 8U | data[at++];
    }
    if (at < size) {
        record.start = {data[at] % 3, (data[at] >> 2U) & 1};
        ++at;
    }
    for (; at + 1 < size && record.entries.size() < hexhive::kMaxRecordEntries; at += 2) {
        if (data[at] == 0xFF) {
            record.entries.push_back(
                hexhive::RecordEntry::Options({data[at + 1] % 3, (data[at + 1] >> 2U) & 1}));
        } else {
            record.entries.push_back(hexhive::RecordEntry::Move(data[at] % hexhive::NumCells,
                                                                data[at + 1] % hexhive::NumCells));
        }
    }
    Replay(record);
    return 0;
}
