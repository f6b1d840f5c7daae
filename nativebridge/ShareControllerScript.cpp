/*
 * Funnels the share methods into one native call and saves pictures through the same internal
 * adapter, in both cases only on a device platform. The object name is kept here as well as sent
 * on, because SaveImage needs it to address its report. Set the name before saving, or the report
 * goes out with an empty one.
 */
#include "nativebridge/ShareControllerScript.hpp"

#include "nativebridge/AlbumSaveReport.hpp"
#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorInternalAdapter.hpp"

namespace hub {

namespace {

// The chosen target is not passed on: ShareToAll, ShareToFacebook and ShareToTwitter end in the
// same call for the same arguments.
void Share(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText imagePath) {
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().sendEmailAndFilePic(subject, message, imagePath);
}

}  // namespace

void ShareControllerScript::SetGameObjectNameForShare(std::string_view name) {
    gameObjectName_ = std::string(name);
    if (IsDevicePlatform()) QorInternalAdapter::getInstance().setGameObjName(name);
}

void ShareControllerScript::ShareToAll(engine::native::NullableText message, engine::native::NullableText imagePath) { Share("", message, imagePath); }
void ShareControllerScript::ShareToFacebook(engine::native::NullableText message, engine::native::NullableText imagePath) { Share("", message, imagePath); }
void ShareControllerScript::ShareToTwitter(engine::native::NullableText message, engine::native::NullableText imagePath) { Share("", message, imagePath); }
void ShareControllerScript::ShareToEmail(engine::native::NullableText subject, engine::native::NullableText message, engine::native::NullableText imagePath) {
    Share(subject, message, imagePath);
}

std::optional<std::string> ShareControllerScript::SaveImage(std::string_view path, std::span<const std::uint8_t> imageBytes,
                                                            std::int32_t /*length*/) {
    // Leaves before the report, so off a device the caller gets nothing and no save is reported.
    if (!IsDevicePlatform()) return std::nullopt;
    auto saved = QorInternalAdapter::getInstance().saveImageToAlbum(path, imageBytes);
    // Made before anyone looks at the result, so a save that gave no path is reported as well.
    ReportAlbumSave(gameObjectName_, saved);
    return saved;
}

}  // namespace hub
