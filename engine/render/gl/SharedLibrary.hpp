#pragma once

#include <initializer_list>
#include <string>

namespace engine::gl {

// A system library opened at run time, so that the program starts without it and only the
// drawing back-ends need it. Opened once per process and kept: GL drivers do not unload well.
class SharedLibrary {
public:
    // The first of the names that opens; throws std::runtime_error naming them all otherwise.
    static const SharedLibrary& Open(std::initializer_list<const char*> names);

    // Throws std::runtime_error when the symbol is missing.
    template <class Fn>
    Fn Get(const char* symbol) const {
        return reinterpret_cast<Fn>(Find(symbol));
    }

private:
    explicit SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    void* Find(const char* symbol) const;

    void* handle_;
    std::string name_;
};

}  // namespace engine::gl
