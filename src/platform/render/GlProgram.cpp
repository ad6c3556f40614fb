/*
 * Compiles two shader stages and links them into a program whose id the caller then owns. On
 * failure the GL objects made so far are deleted and the driver's log becomes the exception's
 * message. A GL context must be current.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>
#include <vector>

#include <epoxy/gl.h>

namespace sd {
namespace {

GLuint CompileStage(const char* what, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // An empty log may report length 0; one zeroed char still leaves a terminated string.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader '") + what + "' " +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " stage: " + log.data());
    }
    return shader;
}

}  // namespace

unsigned CompileGlProgram(const char* what, const std::string& vertexSource,
                          const std::string& fragmentSource) {
    const GLuint vs = CompileStage(what, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = CompileStage(what, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // A shader id has no destructor: without this a failing fragment stage would leak the
        // vertex shader.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only flags an attached shader for deletion and frees it along with the program, so from
    // here the program id is the one thing left to own.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader '") + what + "' link: " + log.data());
    }
    return program;
}

}  // namespace sd
