// Prints the digits that Publish would send for a result given on the command
// line; the name is taken byte for byte, as the game's Windows-1252 text.
#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: encode-result SCORE LEVEL NAME [PRODUCT]\n", stderr);
        return 2;
    }
    const std::string product =
        argc == 5 ? argv[4] : std::string(hexhive::settings::kPublishedProductCode);
    const std::string payload =
        std::string(argv[1]) + "\t" + argv[2] + "\t" + argv[3] + "\t" + product + "\texe";
    std::printf("%s\n", hexhive::Crypto(payload).c_str());
    return 0;
}
