/*
 * Opens shared libraries with dlopen and keeps them in a process-wide table guarded by a mutex.
 * References from Open stay valid because entries are never removed and each library sits behind
 * its own pointer.
 */
#include "engine/render/gl/SharedLibrary.hpp"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace engine::gl {

const SharedLibrary& SharedLibrary::Open(std::initializer_list<const char*> names) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<SharedLibrary>> opened;
    const std::lock_guard guard(lock);
    std::string tried;
    for (const char* name : names) {
        // The table is checked for each name just before dlopen, so names keep their order of
        // preference.
        if (auto it = opened.find(name); it != opened.end()) return *it->second;
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
            auto& slot = opened[name];
            slot.reset(new SharedLibrary(handle, name));
            return *slot;
        }
        tried += (tried.empty() ? "" : ", ") + std::string(name);
    }
    throw std::runtime_error("cannot open " + tried + " (install the package that provides it)");
}

void* SharedLibrary::Find(const char* symbol) const {
    void* found = dlsym(handle_, symbol);
    if (!found) throw std::runtime_error(name_ + " has no " + symbol);
    return found;
}

}  // namespace engine::gl
