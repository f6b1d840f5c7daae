/*
 * Makes and deletes GL names behind one move-only owner. Make picks the glGen or glCreate call by
 * kind, Reset picks the matching delete, and name 0 marks an object that owns nothing. Deleting
 * goes through the stored GlApi pointer, so that table and its context have to outlive the object.
 */
#include "engine/render/gl/GlObject.hpp"

#include <utility>

namespace engine::gl {

GlObject GlObject::Make(const GlApi& api, Kind kind) {
    GLuint name = 0;
    switch (kind) {
        case Kind::Buffer: api.GenBuffers(1, &name); break;
        case Kind::Texture: api.GenTextures(1, &name); break;
        case Kind::VertexArray: api.GenVertexArrays(1, &name); break;
        case Kind::Framebuffer: api.GenFramebuffers(1, &name); break;
        case Kind::Renderbuffer: api.GenRenderbuffers(1, &name); break;
        case Kind::Program: name = api.CreateProgram(); break;
        case Kind::Shader: break;  // needs its stage: made by the caller
    }
    return GlObject(api, kind, name);
}

GlObject::GlObject(GlObject&& other) noexcept
    : api_(other.api_), kind_(other.kind_), name_(std::exchange(other.name_, 0)) {}

GlObject& GlObject::operator=(GlObject&& other) noexcept {
    if (this != &other) {
        // The name held so far is deleted before it is overwritten, or it would leak; the self
        // check keeps an object moved onto itself from deleting its own name.
        Reset();
        api_ = other.api_;
        kind_ = other.kind_;
        name_ = std::exchange(other.name_, 0);
    }
    return *this;
}

void GlObject::Reset() {
    if (name_ == 0 || !api_) return;
    switch (kind_) {
        case Kind::Buffer: api_->DeleteBuffers(1, &name_); break;
        case Kind::Texture: api_->DeleteTextures(1, &name_); break;
        case Kind::VertexArray: api_->DeleteVertexArrays(1, &name_); break;
        case Kind::Framebuffer: api_->DeleteFramebuffers(1, &name_); break;
        case Kind::Renderbuffer: api_->DeleteRenderbuffers(1, &name_); break;
        case Kind::Program: api_->DeleteProgram(name_); break;
        case Kind::Shader: api_->DeleteShader(name_); break;
    }
    name_ = 0;
}

}  // namespace engine::gl
