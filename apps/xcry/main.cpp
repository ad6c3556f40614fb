// xcry: builds, checks, dumps and writes level lines for level designers and for checks.
#include <iostream>
#include <string>
#include <vector>

#include "xcry/XCryTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sd::RunXCryTool(args, std::cout, std::cerr);
}
