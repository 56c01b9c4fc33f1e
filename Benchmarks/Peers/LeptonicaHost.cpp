// Prepares a page with Leptonica in a process of its own, whose memory can be measured.

#include "Leptonica.h"

#include <iostream>

int main(int argc, char** argv)
{
    try {
        if (argc != 3)
            throw std::runtime_error("Usage: LeptonicaHost INPUT FOLDER");
        PrepareWithLeptonica(argv[1], argv[2]);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
