// Reads arbitrary bytes as the payload of a published result. An accepted
// result must hold only what the checks allow, in valid UTF-8.

#include "results/Submission.h"

#include <string_view>

namespace {

bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    const auto read = hexhive::results::ParsePayload(payload, "hxh");
    if (const auto* result = std::get_if<hexhive::results::Submission>(&read)) {
        if (result->level < 1 || result->level > 3 || result->score < 0 ||
            result->score > 2147483647 || !ValidUtf8(result->name) ||
            result->name.find_first_of(std::string_view("\t\n\r\0", 4)) != std::string::npos ||
            result->name.size() > 3 * hexhive::results::kMaxNameCharacters) {
            __builtin_trap();
        }
    } else if (std::get<hexhive::results::Refusal>(read).reason.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
