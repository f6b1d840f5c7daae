/*
 * Keeps map entries in a vector and finds keys by a linear scan, which preserves insertion order
 * at the cost of slower lookups in large maps.
 */
#include "engine/native/JavaHashMap.hpp"

#include "engine/native/JavaString.hpp"

namespace engine::native {

namespace {

bool SameKey(const std::shared_ptr<NativeObject>& a, const std::shared_ptr<NativeObject>& b) {
    // This also makes two null keys equal, so a map holds at most one.
    if (a == b) return true;
    const auto* textA = dynamic_cast<const JavaString*>(a.get());
    const auto* textB = dynamic_cast<const JavaString*>(b.get());
    return textA && textB && textA->Text() == textB->Text();
}

}  // namespace

std::shared_ptr<NativeObject> JavaHashMap::Put(std::shared_ptr<NativeObject> key, std::shared_ptr<NativeObject> value) {
    for (auto& entry : entries_) {
        if (SameKey(entry.first, key)) {
            // A replaced entry keeps its place and its first key object: putting a=1, b=2, a=3
            // leaves a=3, b=2, and the last call returns 1.
            auto previous = std::move(entry.second);
            entry.second = std::move(value);
            return previous;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> JavaHashMap::TextEntries() const {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [key, value] : entries_) {
        const auto* keyText = dynamic_cast<const JavaString*>(key.get());
        const auto* valueText = dynamic_cast<const JavaString*>(value.get());
        // The casts give null for null pointers and other types, which skips those entries.
        if (keyText && valueText) texts.emplace_back(keyText->Text(), valueText->Text());
    }
    return texts;
}

}  // namespace engine::native
