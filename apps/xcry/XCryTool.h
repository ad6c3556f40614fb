#pragma once
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sd {

// The xcry tool for level designers and checks: check, dump, author, assets. Runs in-process
// so that tests can drive it; returns 0 on success, 1 on a reported error, 2 on bad usage.
int RunXCryTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::string_view program = "xcry");

class XCryData;

// An authored scene written as a level line: the line and how many entities it holds.
struct AuthoredLevel {
    std::string line;
    size_t entities = 0;
};

// A written line that the level builder refused: the scene passed every check of authoring, yet
// the game could not read what would be saved.
class UnreadableLevel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the scene headless, writes its level line (adding its assets to `data`) and builds that
// line as a level does. Errors (the scene's, or a line the game could not read) start with
// `source`.
AuthoredLevel AuthorLevel(const nlohmann::json& scene, XCryData& data, const std::string& source);

// Replaces every file with its text, all or none: the texts go to temporary files first, and a
// failure at any step leaves every file as it was.
void SaveTogether(const std::vector<std::pair<std::filesystem::path, std::string>>& files);

}  // namespace sd
