#pragma once

namespace engine::native {

class NativeClass;

// An object on the native side. Its class outlives it (classes are never unloaded).
class NativeObject {
public:
    explicit NativeObject(const NativeClass& nativeClass) : class_(&nativeClass) {}
    virtual ~NativeObject() = default;
    NativeObject(const NativeObject&) = delete;
    NativeObject& operator=(const NativeObject&) = delete;

    const NativeClass& Class() const { return *class_; }

private:
    const NativeClass* class_;
};

}  // namespace engine::native
