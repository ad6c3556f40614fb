// xcry: builds, checks, dumps and writes level lines for level designers and for checks.
#include <iostream>
#include <string>
#include <vector>

#include "common/Cli.h"
#include "xcry/XCryTool.h"

int main(int argc, char** argv) {
    return sd::RunXCryTool(sd::cli::Words(argc, argv), std::cout, std::cerr,
                           sd::cli::ProgramName(argv[0], "xcry"));
}
