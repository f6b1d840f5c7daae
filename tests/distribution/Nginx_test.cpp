/*
 * Repeats the main sub-app installs against a real nginx instead of the test's own content server.
 * SetUp starts nginx on the server tree of the release that the base fixture built and points the
 * device at it. Requests are then judged by nginx's access log. Without an nginx program the tests
 * are skipped, not failed.
 */
#include "tests/distribution/NginxServer.hpp"
#include "tests/distribution/SubAppFixture.hpp"

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;
using hub::test::NginxServer;
using ::testing::ElementsAre;

// The install, resume and suffix cases against a static web server, as content is served in
// the field.
class NginxTest : public hub::test::SubAppFixture {
protected:
    void SetUp() override {
        const auto binary = NginxServer::Binary();
        // The skip leaves SetUp here with a null nginx. TearDown still runs, and resetting a null
        // pointer does nothing.
        if (!binary) GTEST_SKIP() << "nginx is not installed (Debian package nginx-light): the static-server cases did not run";
        nginx = std::make_unique<NginxServer>(*binary, temp / "release" / "server", temp / "nginx");
        ASSERT_TRUE(nginx->Started()) << "nginx did not start: " << nginx->Error();
        UseDevice(ServerListFor({nginx->BaseUrl() + "/"}));
    }
    void TearDown() override {
        // The base fixture is torn down while nginx still serves; the reset then stops the
        // process.
        SubAppFixture::TearDown();
        nginx.reset();
    }
    std::vector<NginxServer::LogLine> ArchiveFetches() const {
        std::vector<NginxServer::LogLine> found;
        for (const auto& line : nginx->Log()) {
            // The meta's address also begins with "game.zip", so it has to be excluded. Comparing
            // by prefix keeps targets with a query such as "?v=1".
            if (line.target.starts_with(Archive("game.zip")) && !line.target.starts_with(Archive("game.zip.txt"))) found.push_back(line);
        }
        return found;
    }

    std::unique_ptr<NginxServer> nginx;
};

TEST_F(NginxTest, AnInstallFromAStaticServer) {
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
}

TEST_F(NginxTest, AnInterruptedArchiveContinuesWithARangeRequest) {
    const std::string archive = hub::test::ReadFile(Tree() / "game.zip");
    // An archive of 1001 bytes leaves 500 on disk, so the request must be "bytes=500-" and the
    // body 501 bytes.
    const std::size_t half = archive.size() / 2;
    hub::test::WriteFile(Data() / "game.zip", archive.substr(0, half));
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
    const auto fetches = ArchiveFetches();
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].range, "bytes=" + std::to_string(half) + "-");
    // Status 200 would mean that the whole file was sent again.
    EXPECT_EQ(fetches[0].status, 206);
    EXPECT_EQ(fetches[0].bytes, archive.size() - half);
}

TEST_F(NginxTest, ASuffixIsAcceptedByAStaticServer) {
    UseDevice(ServerListFor({nginx->BaseUrl() + "/"}, "/", "v=1"));
    Install("game");
    EXPECT_THAT(events, ElementsAre("complete:game"));
    ExpectInstalled("game");
    const auto fetches = ArchiveFetches();
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].target, Archive("game.zip?v=1"));
}

}  // namespace
