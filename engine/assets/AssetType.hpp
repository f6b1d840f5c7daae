#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace engine {

// The kind of an asset object, by the name a pack's index uses ("texture", "text", ...). The
// set is open: the module that defines a kind names it (a constexpr AssetType) and registers
// it with AssetTypeRegistry, so that only registered names parse. A kind converts to a key
// computed from its name, so that code can switch over kinds; two names with one key cannot
// both be registered, and as case labels the compiler refuses them.
class AssetType {
public:
    using Key = std::uint64_t;

    constexpr AssetType() = default;
    constexpr explicit AssetType(std::string_view name) : name_(name), key_(KeyOf(name)) {}

    constexpr std::string_view Name() const { return name_; }
    constexpr operator Key() const { return key_; }  // NOLINT: implicit, for switch statements

    friend constexpr bool operator==(AssetType a, AssetType b) { return a.key_ == b.key_; }
    friend constexpr auto operator<=>(AssetType a, AssetType b) { return a.key_ <=> b.key_; }

    // 64-bit FNV-1a of the name.
    static constexpr Key KeyOf(std::string_view name) {
        Key key = 14695981039346656037ull;
        for (char c : name) {
            key ^= static_cast<unsigned char>(c);
            key *= 1099511628211ull;
        }
        return key;
    }

private:
    std::string_view name_;
    Key key_ = KeyOf({});
};

}  // namespace engine
