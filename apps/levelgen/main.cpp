// levelgen: writes the generated levels' authored scenes, their meshes and the level pictures.
#include <iostream>
#include <string>
#include <vector>

#include "common/Cli.h"
#include "levelgen/LevelGenTool.h"

int main(int argc, char** argv) {
    return sd::RunLevelGenTool(sd::cli::Words(argc, argv), std::cout, std::cerr,
                               sd::cli::ProgramName(argv[0], "levelgen"));
}
