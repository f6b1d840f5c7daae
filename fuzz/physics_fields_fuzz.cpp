// A template's JSON, parsed, and every field value (and every item of one) read as each of the
// physics components' structured forms: vectors, points, materials.
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/physics/PhysicsFieldValues.hpp"
#include "fuzz/FuzzInput.hpp"

namespace {

// Runs the four readers on one value, then recurses into its items, so nested lists are read at
// each level; a value without items ends the recursion.
void ReadAll(const engine::TemplateValue& value) {
    std::string error;
    if (!engine::ReadVector2(value, error)) hub::fuzz::Require(!error.empty(), "a refused vector says why");
    // The readers share one string. Without this clear, a reason left by an earlier refusal would
    // satisfy the next check even if that reader gave none.
    error.clear();
    if (!engine::ReadVector3(value, error)) hub::fuzz::Require(!error.empty(), "a refused vector says why");
    error.clear();
    if (!engine::ReadPoints(value, error)) hub::fuzz::Require(!error.empty(), "refused points say why");
    error.clear();
    if (!engine::ReadMaterial(value, error)) hub::fuzz::Require(!error.empty(), "a refused material says why");
    for (const auto& item : value.items) ReadAll(item);
}

void ReadNode(const engine::TemplateNode& node) {
    for (const auto& component : node.components) {
        for (const auto& [name, value] : component.fields) ReadAll(value);
    }
    for (const auto& child : node.children) ReadNode(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    std::string error;
    const auto definition = engine::ParseTemplate(hub::fuzz::AsText(data, size), "fuzz", error);
    // A refused template has no root to walk, so such input ends here without a failure.
    if (definition) ReadNode(definition->root);
    return 0;
}
