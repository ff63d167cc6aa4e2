// RAII owners of OpenGL objects (buffers, vertex arrays, textures, frame buffers,
// render buffers, shader programs) and the off-screen targets the renderer draws
// into. Needs a current OpenGL 3.3 core context (libepoxy).
#pragma once

#include <epoxy/gl.h>

#include <span>
#include <string>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/string_hash.h"

namespace cb::gl {

// One GL name with its delete function; movable, not copyable.
template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint name) : name_(name) {}
    ~Handle() { reset(); }
    Handle(Handle&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            name_ = std::exchange(o.name_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_) Delete(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

void deleteBuffer(GLuint n);
void deleteVertexArray(GLuint n);
void deleteTexture(GLuint n);
void deleteFramebuffer(GLuint n);
void deleteRenderbuffer(GLuint n);
void deleteProgram(GLuint n);

using Buffer = Handle<deleteBuffer>;
using VertexArray = Handle<deleteVertexArray>;
using Texture = Handle<deleteTexture>;
using Framebuffer = Handle<deleteFramebuffer>;
using Renderbuffer = Handle<deleteRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();

// A linked vertex + fragment program; throws std::runtime_error with the GL log.
class Program {
public:
    Program(const char* vertexSource, const char* fragmentSource);
    void use() const { glUseProgram(program_.get()); }
    // Looked up once per name: asking the driver waits for a threaded GL's queue.
    GLint uniform(const char* name) const;
    void set(const char* name, const Mat4& m) const;
    void set(const char* name, glm::vec2 v) const;
    void set(const char* name, Vec3 v) const;
    void set(const char* name, glm::vec4 v) const;
    void set(const char* name, float f) const;
    void set(const char* name, int i) const;
    // A whole array uniform from its first element.
    void set(const char* name, std::span<const glm::vec4> v) const;
    void set(const char* name, std::span<const Vec3> v) const;

private:
    Handle<deleteProgram> program_;
    mutable StringMap<GLint> locations_;
};

// A colour + depth target; multisampled targets have no texture and are resolved
// by a blit.
class RenderTarget {
public:
    // samples 0: a sampled texture; above 0: multisampled render buffers. True
    // when the target was (re)made, its pixels undefined.
    bool ensure(int width, int height, int samples, bool anisotropic);
    // After drawing: refreshes the mipmaps a filtered picture is sampled through.
    void finishPicture() const;
    GLuint framebuffer() const { return fbo_.get(); }
    GLuint texture() const { return texture_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Framebuffer fbo_;
    Texture texture_;
    Renderbuffer colour_, depth_;
    int width_ = 0, height_ = 0, samples_ = -1;
    bool anisotropic_ = false;
};

}  // namespace cb::gl
