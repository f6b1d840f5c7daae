#pragma once

#include "engine/native/NativeObject.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::native {

// A "java.util.HashMap" object. Keys compare by their text when they are strings, otherwise
// by identity; entries keep insertion order so journals read in the order they were put.
class JavaHashMap : public NativeObject {
public:
    using Entry = std::pair<std::shared_ptr<NativeObject>, std::shared_ptr<NativeObject>>;

    explicit JavaHashMap(const NativeClass& nativeClass) : NativeObject(nativeClass) {}

    // Returns the previous value of the key (null when there was none).
    std::shared_ptr<NativeObject> Put(std::shared_ptr<NativeObject> key, std::shared_ptr<NativeObject> value);
    const std::vector<Entry>& Entries() const { return entries_; }
    // The entries whose key and value are both strings, as texts.
    std::vector<std::pair<std::string, std::string>> TextEntries() const;

private:
    std::vector<Entry> entries_;
};

}  // namespace engine::native
