#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace sd {

// The level generator's commands; main() and the tests call this.
// Returns 0 on success, 1 on a reported error, 2 on bad usage.
int RunLevelGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sd
