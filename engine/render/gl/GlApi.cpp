/*
 * Fills the table of GL function pointers by asking a loader for each name in turn. Load runs down
 * the list and Bind does one lookup, storing the pointer in its member and noting the name if it
 * is the first to fail. The `missing` string is the state they share: Load empties it, Bind writes
 * it at most once, and Load reads its result from it.
 */
#include "engine/render/gl/GlApi.hpp"

namespace engine::gl {

namespace {

// Fn is deduced from the member passed as `slot`, so the pointer gets that member's type with no
// check that `name` belongs to it. A wrong string would still compile and bind, and the call would
// then go to another function, so the member and the name on each line of Load must agree.
template <class Fn>
bool Bind(ProcLoader loader, Fn& slot, const char* name, std::string& missing) {
    slot = reinterpret_cast<Fn>(loader(name));
    // Only the first failure is recorded; a later one leaves the name alone but still stores null
    // in its slot.
    if (!slot && missing.empty()) missing = name;
    return slot != nullptr;
}

}  // namespace

// Every lookup runs even after one has failed, so a false result can leave a table partly filled.
// If the loader lacks both glUniform4f and glBlitFramebuffer, `missing` ends as "glUniform4f",
// because that line comes first. Loading again overwrites all the pointers.
bool GlApi::Load(ProcLoader loader, std::string& missing) {
    // A name left from an earlier call would otherwise make this one report failure.
    missing.clear();
    Bind(loader, GetString, "glGetString", missing);
    Bind(loader, GetError, "glGetError", missing);
    Bind(loader, Viewport, "glViewport", missing);
    Bind(loader, Scissor, "glScissor", missing);
    Bind(loader, ClearColor, "glClearColor", missing);
    Bind(loader, Clear, "glClear", missing);
    Bind(loader, Enable, "glEnable", missing);
    Bind(loader, CullFace, "glCullFace", missing);
    Bind(loader, FrontFace, "glFrontFace", missing);
    Bind(loader, Disable, "glDisable", missing);
    Bind(loader, BlendFunc, "glBlendFunc", missing);
    Bind(loader, DepthMask, "glDepthMask", missing);
    Bind(loader, DepthFunc, "glDepthFunc", missing);
    Bind(loader, StencilFunc, "glStencilFunc", missing);
    Bind(loader, StencilOp, "glStencilOp", missing);
    Bind(loader, StencilMask, "glStencilMask", missing);
    Bind(loader, ClearStencil, "glClearStencil", missing);
    Bind(loader, ColorMask, "glColorMask", missing);
    Bind(loader, ReadPixels, "glReadPixels", missing);
    Bind(loader, PixelStorei, "glPixelStorei", missing);
    Bind(loader, Finish, "glFinish", missing);
    Bind(loader, GenTextures, "glGenTextures", missing);
    Bind(loader, DeleteTextures, "glDeleteTextures", missing);
    Bind(loader, BindTexture, "glBindTexture", missing);
    Bind(loader, TexImage2D, "glTexImage2D", missing);
    Bind(loader, TexParameteri, "glTexParameteri", missing);
    Bind(loader, ActiveTexture, "glActiveTexture", missing);
    Bind(loader, GenBuffers, "glGenBuffers", missing);
    Bind(loader, DeleteBuffers, "glDeleteBuffers", missing);
    Bind(loader, BindBuffer, "glBindBuffer", missing);
    Bind(loader, BufferData, "glBufferData", missing);
    Bind(loader, BufferSubData, "glBufferSubData", missing);
    Bind(loader, GenVertexArrays, "glGenVertexArrays", missing);
    Bind(loader, DeleteVertexArrays, "glDeleteVertexArrays", missing);
    Bind(loader, BindVertexArray, "glBindVertexArray", missing);
    Bind(loader, EnableVertexAttribArray, "glEnableVertexAttribArray", missing);
    Bind(loader, VertexAttribPointer, "glVertexAttribPointer", missing);
    Bind(loader, CreateShader, "glCreateShader", missing);
    Bind(loader, ShaderSource, "glShaderSource", missing);
    Bind(loader, CompileShader, "glCompileShader", missing);
    Bind(loader, GetShaderiv, "glGetShaderiv", missing);
    Bind(loader, GetShaderInfoLog, "glGetShaderInfoLog", missing);
    Bind(loader, DeleteShader, "glDeleteShader", missing);
    Bind(loader, CreateProgram, "glCreateProgram", missing);
    Bind(loader, AttachShader, "glAttachShader", missing);
    Bind(loader, BindAttribLocation, "glBindAttribLocation", missing);
    Bind(loader, LinkProgram, "glLinkProgram", missing);
    Bind(loader, GetProgramiv, "glGetProgramiv", missing);
    Bind(loader, GetProgramInfoLog, "glGetProgramInfoLog", missing);
    Bind(loader, DeleteProgram, "glDeleteProgram", missing);
    Bind(loader, UseProgram, "glUseProgram", missing);
    Bind(loader, GetUniformLocation, "glGetUniformLocation", missing);
    Bind(loader, Uniform1i, "glUniform1i", missing);
    Bind(loader, Uniform1f, "glUniform1f", missing);
    Bind(loader, Uniform4f, "glUniform4f", missing);
    Bind(loader, Uniform3f, "glUniform3f", missing);
    Bind(loader, UniformMatrix4fv, "glUniformMatrix4fv", missing);
    Bind(loader, DrawElements, "glDrawElements", missing);
    Bind(loader, GenFramebuffers, "glGenFramebuffers", missing);
    Bind(loader, DeleteFramebuffers, "glDeleteFramebuffers", missing);
    Bind(loader, BindFramebuffer, "glBindFramebuffer", missing);
    Bind(loader, FramebufferTexture2D, "glFramebufferTexture2D", missing);
    Bind(loader, GenRenderbuffers, "glGenRenderbuffers", missing);
    Bind(loader, DeleteRenderbuffers, "glDeleteRenderbuffers", missing);
    Bind(loader, BindRenderbuffer, "glBindRenderbuffer", missing);
    Bind(loader, RenderbufferStorage, "glRenderbufferStorage", missing);
    Bind(loader, FramebufferRenderbuffer, "glFramebufferRenderbuffer", missing);
    Bind(loader, CheckFramebufferStatus, "glCheckFramebufferStatus", missing);
    Bind(loader, BlitFramebuffer, "glBlitFramebuffer", missing);
    // Bind's own results are not used above: an empty string is what says that each lookup gave a
    // pointer.
    return missing.empty();
}

}  // namespace engine::gl
