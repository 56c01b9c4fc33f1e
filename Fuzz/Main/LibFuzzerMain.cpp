// The entry points of libFuzzer. With --seeds=FOLDER, the target's seeds are written there before it starts.

#include "FuzzHost.h"

#include <fstream>

namespace {

const CFuzzHost& Host()
{
    // Built on the first call and then shared by both entry points and the seed writer.
    static const CFuzzHost host;
    return host;
}

void WriteSeeds(const std::filesystem::path& folder)
{
    int number = 0;
    for (const Bytes& seed : Host().Seeds()) {
        std::ofstream file(folder / ("seed-" + std::to_string(++number)), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seed.data()), std::ssize(seed));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argumentCount, char*** arguments)
{
    constexpr std::string_view SeedsOption = "--seeds=";
    // Builds the host during start-up, so that the first input does not bear the cost.
    Host();
    // The option stays in the argument list, which does no harm because libFuzzer ignores flags
    // that begin with two dashes.
    for (const std::string_view argument : std::span(*arguments, *argumentCount)) {
        if (argument.starts_with(SeedsOption))
            WriteSeeds(argument.substr(SeedsOption.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host().Run({data, size});
    return 0;
}
