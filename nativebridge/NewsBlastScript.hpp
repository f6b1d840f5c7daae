#pragma once

#include <string_view>

namespace hub {

// The native news-blast view; holds nothing.
class NewsBlastScript {
public:
    void SetGameObjectNameForNB(std::string_view name);
    // The flag is not used.
    void StartNews(bool isDebugMode);
    void CancelShowNewsBlast() {}
};

}  // namespace hub
