#include "engine/render/gl/SdlWindowContext.hpp"

#include <SDL.h>

#include <stdexcept>

namespace engine::gl {

struct SdlWindowContext::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool open = true;
    ~Handles() {
        // The context goes before its window, and the video system last.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

void* LoadProc(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

SdlWindowContext::SdlWindowContext(int width, int height, const std::string& title)
    : handles_(std::make_unique<Handles>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    handles_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!handles_->window) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    handles_->context = SDL_GL_CreateContext(handles_->window);
    if (!handles_->context) throw std::runtime_error(std::string("SDL GL context: ") + SDL_GetError());
    SDL_GL_SetSwapInterval(0);
}

SdlWindowContext::~SdlWindowContext() = default;

ProcLoader SdlWindowContext::Loader() const { return &LoadProc; }

void SdlWindowContext::MakeCurrent() { SDL_GL_MakeCurrent(handles_->window, handles_->context); }

void SdlWindowContext::Present() { SDL_GL_SwapWindow(handles_->window); }

bool SdlWindowContext::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            handles_->open = false;
        }
    }
    return handles_->open;
}

int SdlWindowContext::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int SdlWindowContext::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

}  // namespace engine::gl
