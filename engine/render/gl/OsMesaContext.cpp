/*
 * Makes an OpenGL 3.3 core context without a window, drawing through OSMesa into a byte buffer
 * that the context object owns. The library's entry points are looked up on first use and then
 * shared by later contexts. The constructor sizes the buffer, creates the context and binds the
 * two, so GL functions can be loaded through Loader() as soon as it returns.
 */
#include "engine/render/gl/OsMesaContext.hpp"

#include "engine/render/gl/SharedLibrary.hpp"

#include <GL/osmesa.h>

#include <stdexcept>

namespace engine::gl {

namespace {

// The four OSMesa calls, from the library opened at run time.
struct OsMesa {
    decltype(&OSMesaCreateContextAttribs) createContext;
    decltype(&OSMesaDestroyContext) destroyContext;
    decltype(&OSMesaMakeCurrent) makeCurrent;
    decltype(&OSMesaGetProcAddress) getProcAddress;
};

const OsMesa& Library() {
    // Set up once, even when threads race for it; if opening the library throws, the next call
    // tries again.
    static const OsMesa calls = [] {
        const SharedLibrary& library = SharedLibrary::Open({"libOSMesa.so.8", "libOSMesa.so"});
        return OsMesa{library.Get<decltype(&OSMesaCreateContextAttribs)>("OSMesaCreateContextAttribs"),
                      library.Get<decltype(&OSMesaDestroyContext)>("OSMesaDestroyContext"),
                      library.Get<decltype(&OSMesaMakeCurrent)>("OSMesaMakeCurrent"),
                      library.Get<decltype(&OSMesaGetProcAddress)>("OSMesaGetProcAddress")};
    }();
    return calls;
}

void* LoadProc(const char* name) { return reinterpret_cast<void*>(Library().getProcAddress(name)); }

}  // namespace

struct OsMesaContext::Handle {
    OSMesaContext context = nullptr;
    ~Handle() {
        if (context) Library().destroyContext(context);
    }
};

// Four bytes per pixel: 640 x 480 needs 1,228,800. The sizes are widened before multiplying so
// that the product is not computed in int.
OsMesaContext::OsMesaContext(int width, int height)
    : context_(std::make_unique<Handle>()),
      width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    const int attributes[] = {OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 24, OSMESA_STENCIL_BITS, 8, OSMESA_PROFILE, OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION, 3, OSMESA_CONTEXT_MINOR_VERSION, 3, 0};
    context_->context = Library().createContext(attributes, nullptr);
    if (!context_->context) throw std::runtime_error("OSMesa could not make an OpenGL 3.3 core context");
    // OSMesa keeps the buffer's address from here on, so pixels_ must not be resized while the
    // context is bound to it. Should this throw, context_ is already built and its destructor
    // frees the context.
    MakeCurrent();
}

OsMesaContext::~OsMesaContext() = default;

ProcLoader OsMesaContext::Loader() const { return &LoadProc; }

void OsMesaContext::MakeCurrent() {
    if (!Library().makeCurrent(context_->context, pixels_.data(), GL_UNSIGNED_BYTE, width_, height_)) {
        throw std::runtime_error("OSMesa could not make its context current");
    }
}

}  // namespace engine::gl
