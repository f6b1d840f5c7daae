#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hub {

// Tells the object registered under targetName how an album save went: "OnSaveImageSuccessed"
// with "saved successfully" for a path, "OnSaveImageFailed" with "saved failed" for none.
// Nothing when the name is empty or no such object exists.
void ReportAlbumSave(std::string_view targetName, const std::optional<std::string>& path);

}  // namespace hub
