/*
 * Gives each GL object one owner that deletes it, builds shader programs from source and makes the
 * off-screen targets. The free delete functions are what Handle calls when an owner ends or is
 * replaced. A Program compiles and links in its constructor, then sets uniforms by name through
 * cached locations; those calls act on the program in use, so use() comes before set(). A
 * RenderTarget is remade by ensure(), drawn into by the caller, then given its mipmaps by
 * finishPicture().
 */
#include "platform/render/render_gl_resources.h"

#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

namespace cb::gl {

void deleteBuffer(GLuint n) { glDeleteBuffers(1, &n); }
void deleteVertexArray(GLuint n) { glDeleteVertexArrays(1, &n); }
void deleteTexture(GLuint n) { glDeleteTextures(1, &n); }
void deleteFramebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
void deleteRenderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }
void deleteProgram(GLuint n) { glDeleteProgram(n); }

Buffer makeBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return Buffer(n);
}

VertexArray makeVertexArray() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return VertexArray(n);
}

namespace {

// The caller owns the returned shader. On failure it is deleted before the throw, after its log is
// read; the log is cut to fit the buffer.
GLuint compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("RENDER: shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

// program_ owns its name before anything can throw, so a failed compile or link still deletes the
// program.
Program::Program(const char* vertexSource, const char* fragmentSource) : program_(glCreateProgram()) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program_.get(), vs);
    glAttachShader(program_.get(), fs);
    glLinkProgram(program_.get());
    // Deleting an attached shader only marks it: GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_.get(), sizeof log, nullptr, log);
        throw std::runtime_error(std::string("RENDER: shader program does not link: ") + log);
    }
}

// A name that is not an active uniform gives -1, which is cached too, and GL ignores values set at
// -1. So uLightCount may be set on a lit program built without kLocalLights. Cached locations stay
// valid because the program links only once.
GLint Program::uniform(const char* name) const {
    if (auto it = locations_.find(std::string_view(name)); it != locations_.end()) return it->second;
    return locations_.emplace(name, glGetUniformLocation(program_.get(), name)).first->second;
}

void Program::set(const char* name, const Mat4& m) const { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }
void Program::set(const char* name, glm::vec2 v) const { glUniform2f(uniform(name), v.x, v.y); }
void Program::set(const char* name, Vec3 v) const { glUniform3f(uniform(name), v.x, v.y, v.z); }
void Program::set(const char* name, glm::vec4 v) const { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
void Program::set(const char* name, float f) const { glUniform1f(uniform(name), f); }
void Program::set(const char* name, int i) const { glUniform1i(uniform(name), i); }
// The count is in vectors, not floats. The span must not be empty, as front() is read.
void Program::set(const char* name, std::span<const glm::vec4> v) const {
    glUniform4fv(uniform(name), GLsizei(v.size()), glm::value_ptr(v.front()));
}
void Program::set(const char* name, std::span<const Vec3> v) const {
    glUniform3fv(uniform(name), GLsizei(v.size()), glm::value_ptr(v.front()));
}

// samples_ starts at -1, so the first call with a real sample count builds the target. A rebuild
// leaves frame buffer 0 bound, so bind this target after calling, not before.
bool RenderTarget::ensure(int width, int height, int samples, bool anisotropic) {
    if (width == width_ && height == height_ && samples == samples_ && anisotropic == anisotropic_) return false;
    width_ = width;
    height_ = height;
    samples_ = samples;
    anisotropic_ = anisotropic;
    // Only one of texture_ and colour_ is filled again below; the other must stay empty, since
    // finishPicture() tells a multisampled target by its missing texture.
    texture_.reset();
    colour_.reset();
    depth_.reset();
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    fbo_ = Framebuffer(n);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
    if (samples > 0) {
        glGenRenderbuffers(1, &n);
        colour_ = Renderbuffer(n);
        glBindRenderbuffer(GL_RENDERBUFFER, n);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, n);
    } else {
        glGenTextures(1, &n);
        texture_ = Texture(n);
        glBindTexture(GL_TEXTURE_2D, n);
        // Only level 0 gets storage here. With the mipmap filter the texture is incomplete until
        // finishPicture() has made the other levels.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Filtered pictures are shown smaller than drawn (the small map): mipmaps
        // and anisotropy keep thin roads from shimmering.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, anisotropic ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropic ? 8.0f : 1.0f);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, n, 0);
    }
    // Depth needs the same sample count as colour, or the frame buffer is incomplete.
    glGenRenderbuffers(1, &n);
    depth_ = Renderbuffer(n);
    glBindRenderbuffer(GL_RENDERBUFFER, n);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, n);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("RENDER: off-screen target is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void RenderTarget::finishPicture() const {
    if (!texture_ || !anisotropic_) return;
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace cb::gl
