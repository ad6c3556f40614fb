#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace sd {

// The xcry tool for level designers and checks: check, dump, author, assets. Runs in-process
// so that tests can drive it; returns 0 on success, 1 on a reported error, 2 on bad usage.
int RunXCryTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sd
