#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

// The level generator's commands; main() and the tests call this.
// Returns 0 on success, 1 on a reported error, 2 on bad usage.
int RunLevelGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    std::string_view program = "levelgen");

}  // namespace sd
