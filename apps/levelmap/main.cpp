// levelmap: the level designer's tool for pixel maps and path-segment tracks.
#include <iostream>
#include <string>
#include <vector>

#include "levelmap/LevelMapTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sd::levelmap::Run(args, std::cout, std::cerr);
}
