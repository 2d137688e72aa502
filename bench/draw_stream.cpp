// draw_stream SEED: writes the engine's draws for the seed to standard output,
// packed 64 to a word in the order tosses consume them (each word from its
// lowest bit up, in the machine's byte order), until the reader closes it.
#include "simulation/BitStream.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_stream SEED\n");
        return 2;
    }
    std::size_t end = 0;
    std::uint64_t seed = 0;
    try {
        seed = std::stoull(argv[1], &end, 0);
    } catch (const std::exception&) {
        end = 0;
    }
    if (end == 0 || argv[1][end] != '\0') {
        std::fprintf(stderr, "draw_stream: '%s' is not a seed (a number)\n", argv[1]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN); // a closed reader ends the loop through fwrite
    simulation::BitStream stream(seed);
    while (true) {
        const auto words = stream.takeWords(simulation::BitStream::bufferWords);
        if (std::fwrite(words.data(), sizeof words[0], words.size(), stdout) != words.size())
            return 0;
    }
}
