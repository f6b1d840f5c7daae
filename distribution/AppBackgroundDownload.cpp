#include "distribution/AppBackgroundDownload.hpp"

namespace hub {

void AppBackgroundDownload::SetConfigUrl(const std::vector<ConfigUrls>& servers) {
    _currRemote = RemoteConfig{servers, servers};
    _currUrls = servers.empty() ? ConfigUrls{} : servers.front();
}

std::string AppBackgroundDownload::getNowDownloadingApp() const {
    if (_BGDNowDownloadIndex < 0 || static_cast<std::size_t>(_BGDNowDownloadIndex) >= _BGDsubAppList.size()) return {};
    return _BGDsubAppList[static_cast<std::size_t>(_BGDNowDownloadIndex)]._ProjectName;
}

}  // namespace hub
