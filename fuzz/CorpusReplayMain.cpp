// Runs LLVMFuzzerTestOneInput once on every file of the folders named on the
// command line, for builds without libFuzzer, so that every test run holds the
// seed corpus. A difference traps, which fails the run like a crash.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// In name order, so that every run replays the inputs alike.
std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> contentsOf(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    std::size_t replayed = 0;
    try {
        for (int i = 1; i < argc; ++i) {
            for (const auto& input : inputsIn(argv[i])) {
                // Named first: a trap ends the run before anything else is said.
                std::fprintf(stderr, "%s\n", input.c_str());
                const std::vector<std::uint8_t> data = contentsOf(input);
                // As libFuzzer does, a real pointer even for an empty input.
                const std::uint8_t none = 0;
                if (LLVMFuzzerTestOneInput(data.empty() ? &none : data.data(), data.size()) != 0)
                    return 1;
                ++replayed;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // A wrong or empty folder must not pass for a clean corpus.
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    std::fprintf(stderr, "%zu inputs replayed\n", replayed);
    return 0;
}
