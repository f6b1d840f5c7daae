/*
 * Looks up a scene object by name and sends it one of two messages, depending on whether an album
 * save produced a path.
 */
#include "nativebridge/AlbumSaveReport.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Value.hpp"
#include "engine/native/SceneLookup.hpp"

namespace hub {

void ReportAlbumSave(std::string_view targetName, const std::optional<std::string>& path) {
    if (targetName.empty()) return;
    engine::SceneObject* target = engine::native::FindNamedObject(targetName);
    if (!target) return;
    // An empty path counts as a failure, just like a missing one.
    const bool saved = path && !path->empty();
    target->SendMessage(saved ? "OnSaveImageSuccessed" : "OnSaveImageFailed",
                        engine::Value(saved ? "saved successfully" : "saved failed"),
                        engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace hub
