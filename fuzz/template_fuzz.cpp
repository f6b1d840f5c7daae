// A template's JSON: parsed, checked against the (here empty) type registry, its references
// listed and its object paths looked up.
#include "engine/packs/TemplateDefinition.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    std::string error;
    const auto definition = engine::ParseTemplate(hub::fuzz::AsText(data, size), "fuzz", error);
    if (!definition) {
        hub::fuzz::Require(!error.empty(), "a refused template says why");
        return 0;
    }
    const auto refs = engine::CollectAssetRefs(*definition);
    const auto problems = engine::CheckTemplate(*definition, "fuzz", [](const engine::TemplateValue& ref) {
        return ref.asset.size() % 2 ? std::string() : std::string("no such asset");
    });
    for (const auto* ref : refs) (void)engine::FindTemplateNode(definition->root, ref->path);
    (void)problems;
    return 0;
}
