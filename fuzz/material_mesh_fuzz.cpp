// Material and mesh JSON; the first byte picks which reader gets the rest.
#include "engine/packs/AssetDecoders.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    // Needed before data[0] is read, and keeps size - 1 from wrapping round.
    if (size == 0) return 0;
    const auto text = hub::fuzz::AsText(data + 1, size - 1);
    std::string error;
    // The low bit decides: 0x01 and 0x03 go to the mesh reader, 0x00 and 0x02 to the material
    // reader.
    if (data[0] & 1) {
        const auto mesh = engine::DecodeMesh("fuzz", text, error);
        hub::fuzz::Require(mesh ? mesh->Validate().empty() : !error.empty(), "a mesh is valid or refused with a reason");
    } else {
        // Refuses each lookup with a reason, so materials that refer to other assets exercise the
        // decoder's failure path.
        const engine::AssetResolver none = [](const engine::TemplateValue&, std::string& problem) -> engine::AssetObject* {
            problem = "no assets while fuzzing";
            return nullptr;
        };
        (void)engine::DecodeMaterial("fuzz", text, none, error);
    }
    return 0;
}
