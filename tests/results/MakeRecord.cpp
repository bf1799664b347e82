// Plays one game by self-play to its end and prints "SCORE LEVEL RECORD": the
// result as Publish sends it (level 1 to 3) and the game's record.
#include "game/GameRecord.h"
#include "game/SelfPlay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make-record SEED LEVEL\n", stderr);
        return 2;
    }
    hexhive::SelfPlayOptions options;
    options.seed = std::strtoull(argv[1], nullptr, 10);
    options.opLevel = std::atoi(argv[2]) - 1;
    options.greedy = true;
    std::string line;
    options.onGameEnd = [&line](const hexhive::PlayedGame& game) {
        if (game.record) {
            line = std::to_string(game.score) + " " + std::to_string(game.options.level + 1) + " " +
                   hexhive::EncodeRecord(*game.record).value();
        }
    };
    if (!hexhive::RunSelfPlay(options).ok() || line.empty()) {
        std::fputs("make-record: the game did not end with a record\n", stderr);
        return 1;
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
