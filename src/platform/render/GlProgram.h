#pragma once
#include <string>

namespace sd {

// A linked GL program from vertex and fragment source. Throws std::runtime_error with the
// driver's log naming the stage (`what` names the program) when compiling or linking fails.
unsigned CompileGlProgram(const char* what, const std::string& vertexSource,
                          const std::string& fragmentSource);

}  // namespace sd
