// levelmap: the level designer's tool for pixel maps and path-segment tracks.
#include <iostream>
#include <string>
#include <vector>

#include "common/Cli.h"
#include "levelmap/LevelMapTool.h"

int main(int argc, char** argv) {
    return sd::levelmap::Run(sd::cli::Words(argc, argv), std::cout, std::cerr,
                             sd::cli::ProgramName(argv[0], "levelmap"));
}
