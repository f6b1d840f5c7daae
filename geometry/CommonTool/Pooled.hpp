#pragma once

#include <concepts>
#include <memory>

namespace Net3dBool::CommonTool {

// Anything a pool can take back: releasing it is its Dispose.
template <class T>
concept Releasable = requires(T& item) { item.Dispose(); };

// Hands a pooled object back (through its Dispose) when the handle lets go of it. The pool
// keeps the memory; the handle only says who is using the object right now.
struct DisposeOnRelease {
    template <Releasable T>
    void operator()(T* item) const {
        item->Dispose();
    }
};

template <class T>
using Pooled = std::unique_ptr<T, DisposeOnRelease>;

}  // namespace Net3dBool::CommonTool
