// Runs a target without libFuzzer. Each argument is a file that holds an input, or --seeds for the target's seeds.

#include "FuzzHost.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argumentCount, char** arguments)
{
    const CFuzzHost host;
    for (const std::string argument : std::span(arguments, argumentCount).subspan(1)) {
        std::cout << argument << std::endl;
        if (argument == "--seeds") {
            for (const Bytes& seed : host.Seeds())
                host.Run(seed);
        } else if (std::ifstream file(argument, std::ios::binary); file) {
            host.Run(Bytes(std::istreambuf_iterator<char>(file), {}));
        } else {
            std::cerr << "The file cannot be read.\n";
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
