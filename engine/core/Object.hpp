#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using InstanceId = std::uint64_t;
inline constexpr InstanceId kNoInstance = 0;

// Flags a host tool reads: a hidden object stays out of object listings, an unsaved one is
// never written with its scene (helpers made at run time, generated meshes).
enum class ObjectFlags : std::uint8_t {
    None = 0,
    HideInListing = 1,
    DontSave = 2,
};
constexpr ObjectFlags operator|(ObjectFlags a, ObjectFlags b) {
    return static_cast<ObjectFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(ObjectFlags flags, ObjectFlags flag) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

// Anything with an identity that weak handles can point at. Ids are never reused
// within a process, so a handle to a destroyed object stays dead for good.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceId GetInstanceId() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    ObjectFlags Flags() const { return flags_; }
    void SetFlags(ObjectFlags flags) { flags_ = flags; }
    bool HasFlags(ObjectFlags flag) const { return HasFlag(flags_, flag); }

    // Set when a deferred destroy was asked for; the object still lives until the frame ends.
    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class Player;
    InstanceId id_;
    std::string name_;
    ObjectFlags flags_ = ObjectFlags::None;
    bool destroyPending_ = false;
};

// Lookup from id to live object. Main thread only.
class ObjectRegistry {
public:
    static Object* Find(InstanceId id);
    static std::size_t LiveCount();
    // Every live object, oldest first (leak reports at shutdown and in tests).
    static std::vector<Object*> LiveObjects();

private:
    friend class Object;
    static InstanceId Register(Object* object);
    static void Unregister(InstanceId id);
};

}  // namespace engine
