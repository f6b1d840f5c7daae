/*
 * Opens a resizable SDL window with a double-buffered OpenGL 3.3 core context, using SDL functions
 * looked up at run time. The constructor starts the video system, sets the GL attributes, then
 * creates the window and the context, in that order. Each step's result goes into Handles at once,
 * so its destructor can undo exactly the steps that succeeded. Afterwards the owner draws, calls
 * Present to swap the buffers and PollEvents to learn whether the window is still wanted.
 */
#include "engine/render/gl/SdlWindowContext.hpp"

#include "engine/render/gl/SharedLibrary.hpp"

#include <SDL.h>

#include <stdexcept>

namespace engine::gl {

namespace {

// The SDL calls of a window with a GL context, from the library opened at run time.
struct Sdl {
    // decltype only takes the types from the SDL header and never uses the functions, so the
    // program does not have to link against SDL.
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_GetError) getError;
    decltype(&SDL_GL_SetAttribute) setAttribute;
    decltype(&SDL_CreateWindow) createWindow;
    decltype(&SDL_DestroyWindow) destroyWindow;
    decltype(&SDL_GL_CreateContext) createContext;
    decltype(&SDL_GL_DeleteContext) deleteContext;
    decltype(&SDL_GL_SetSwapInterval) setSwapInterval;
    decltype(&SDL_GL_GetProcAddress) getProcAddress;
    decltype(&SDL_GL_MakeCurrent) makeCurrent;
    decltype(&SDL_GL_SwapWindow) swapWindow;
    decltype(&SDL_PollEvent) pollEvent;
    decltype(&SDL_GL_GetDrawableSize) getDrawableSize;
};

const Sdl& Library() {
    static const Sdl calls = [] {
        const SharedLibrary& l = SharedLibrary::Open({"libSDL2-2.0.so.0", "libSDL2.so"});
        // Get casts to the member's own type, so a name string paired with the wrong member would
        // compile and fail only when called.
        Sdl s{};
        s.initSubSystem = l.Get<decltype(s.initSubSystem)>("SDL_InitSubSystem");
        s.quitSubSystem = l.Get<decltype(s.quitSubSystem)>("SDL_QuitSubSystem");
        s.getError = l.Get<decltype(s.getError)>("SDL_GetError");
        s.setAttribute = l.Get<decltype(s.setAttribute)>("SDL_GL_SetAttribute");
        s.createWindow = l.Get<decltype(s.createWindow)>("SDL_CreateWindow");
        s.destroyWindow = l.Get<decltype(s.destroyWindow)>("SDL_DestroyWindow");
        s.createContext = l.Get<decltype(s.createContext)>("SDL_GL_CreateContext");
        s.deleteContext = l.Get<decltype(s.deleteContext)>("SDL_GL_DeleteContext");
        s.setSwapInterval = l.Get<decltype(s.setSwapInterval)>("SDL_GL_SetSwapInterval");
        s.getProcAddress = l.Get<decltype(s.getProcAddress)>("SDL_GL_GetProcAddress");
        s.makeCurrent = l.Get<decltype(s.makeCurrent)>("SDL_GL_MakeCurrent");
        s.swapWindow = l.Get<decltype(s.swapWindow)>("SDL_GL_SwapWindow");
        s.pollEvent = l.Get<decltype(s.pollEvent)>("SDL_PollEvent");
        s.getDrawableSize = l.Get<decltype(s.getDrawableSize)>("SDL_GL_GetDrawableSize");
        return s;
    }();
    return calls;
}

void* LoadProc(const char* name) { return Library().getProcAddress(name); }

// SDL keeps just the latest error text, so this has to be called before any other SDL call that
// may replace it.
std::string LastError(const char* what) { return std::string(what) + ": " + Library().getError(); }

}  // namespace

struct SdlWindowContext::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Once false it is never set back, so PollEvents goes on reporting a closed window.
    bool open = true;
    // Set only after the video system has started; SDL counts the starts, and each quit must match
    // one of them.
    bool video = false;
    ~Handles() {
        // The context goes before its window, and the video system last.
        if (context) Library().deleteContext(context);
        if (window) Library().destroyWindow(window);
        if (video) Library().quitSubSystem(SDL_INIT_VIDEO);
    }
};

// When a step throws, handles_ is already complete and its destructor cleans up. If the context
// fails, for example, the window is destroyed and the video system quit, but no context is
// deleted. The error text is built before that cleanup runs.
SdlWindowContext::SdlWindowContext(int width, int height, const std::string& title)
    : handles_(std::make_unique<Handles>()) {
    const Sdl& sdl = Library();
    if (sdl.initSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(LastError("SDL video"));
    handles_->video = true;
    // SDL applies these attributes while creating the window and the context, so they must be set
    // after the video system starts and before SDL_CreateWindow.
    sdl.setAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    sdl.setAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl.setAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    sdl.setAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl.setAttribute(SDL_GL_STENCIL_SIZE, 8);
    sdl.setAttribute(SDL_GL_DOUBLEBUFFER, 1);
    handles_->window = sdl.createWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!handles_->window) throw std::runtime_error(LastError("SDL window"));
    handles_->context = sdl.createContext(handles_->window);
    if (!handles_->context) throw std::runtime_error(LastError("SDL GL context"));
    // Needs a current context, which SDL_GL_CreateContext has just provided. With 0, swaps do not
    // wait for the display's refresh.
    sdl.setSwapInterval(0);
}

// Defaulted here and not in the class, because unique_ptr can delete Handles only where its
// definition is known.
SdlWindowContext::~SdlWindowContext() = default;

ProcLoader SdlWindowContext::Loader() const { return &LoadProc; }

void SdlWindowContext::MakeCurrent() { Library().makeCurrent(handles_->window, handles_->context); }

void SdlWindowContext::Present() { Library().swapWindow(handles_->window); }

// Empties SDL's event queue on each call; events other than quit and window close are dropped.
bool SdlWindowContext::PollEvents() {
    SDL_Event event;
    while (Library().pollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            handles_->open = false;
        }
    }
    return handles_->open;
}

// Asked from SDL on each call, since the user can resize the window; the size is in pixels of the
// drawable, not the size given to the constructor.
int SdlWindowContext::Width() const {
    int w = 0, h = 0;
    Library().getDrawableSize(handles_->window, &w, &h);
    return w;
}

int SdlWindowContext::Height() const {
    int w = 0, h = 0;
    Library().getDrawableSize(handles_->window, &w, &h);
    return h;
}

}  // namespace engine::gl
