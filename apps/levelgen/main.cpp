// levelgen: writes the generated levels' authored scenes, their meshes and the level pictures.
#include <iostream>
#include <string>
#include <vector>

#include "levelgen/LevelGenTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sd::RunLevelGenTool(args, std::cout, std::cerr);
}
