/*
 * Runs the test web server and fetches from it over real local connections, checking how a request
 * path finds its content. A request is sent through the fixture and does not finish by itself: it
 * has to be pumped until done before its code and body are read. Content can come from the served
 * folder, a mapped prefix or memory, and a configured fault replaces the normal answer with an
 * error status.
 */
#include "tests/engine/net/NetFixture.hpp"

#include <gmock/gmock.h>

namespace hub::test {
namespace {

using engine::net::BufferHandler;
using ::testing::HasSubstr;

class ContentServerTest : public NetFixture {
protected:
    // Sends, waits and returns the body. The cast relies on the handler being the BufferHandler
    // passed in here; the status is written only when the caller gives a pointer.
    std::string Fetch(const std::string& path, long* code = nullptr) {
        auto request = Send(server.Url(path), std::make_unique<BufferHandler>());
        EXPECT_TRUE(PumpUntilDone(*request));
        if (code) *code = request->ResponseCode();
        return static_cast<BufferHandler*>(request->Handler())->Text();
    }
};

TEST_F(ContentServerTest, EncodedSlashesAndQueriesFindTheFileAndAreLoggedRaw) {
    WriteFile(temp / "android" / "mainapp.txt", "list");
    long code = 0;
    EXPECT_EQ(Fetch("/android%2Fmainapp.txt?v=1", &code), "list");
    EXPECT_EQ(code, 200);
    const auto record = server.Requests().at(0);
    EXPECT_EQ(record.method, "GET");
    // The log keeps the target as it was sent, while path is decoded and has no query; CountFor
    // takes the decoded form.
    EXPECT_EQ(record.target, "/android%2Fmainapp.txt?v=1");
    EXPECT_EQ(record.path, "/android/mainapp.txt");
    EXPECT_EQ(server.CountFor("/android/mainapp.txt"), 1u);
}

TEST_F(ContentServerTest, PathsCannotLeaveTheFolder) {
    WriteFile(temp / "served" / "a.txt", "inside");
    WriteFile(temp / "secret.txt", "outside");
    // Serves only the subfolder, so secret.txt really exists one level above the root. The
    // spellings cover plain dots, encoded dots and an encoded slash.
    ContentServer narrow(temp / "served");
    for (const std::string path : {"/../secret.txt", "/%2E%2E/secret.txt", "/..%2Fsecret.txt"}) {
        auto request = Send(narrow.Url(path), std::make_unique<BufferHandler>());
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_THAT(static_cast<BufferHandler*>(request->Handler())->Text(), ::testing::Not(HasSubstr("outside"))) << path;
    }
}

TEST_F(ContentServerTest, MemoryBodiesPrefixMapsAndLastFaultWins) {
    WriteFile(temp / "v2" / "pack.zip", "from folder");
    server.MapPrefix("/current/", "/v2/");
    server.AddBody("/mem.txt", "from memory");
    server.SetFault("/faulty/*", {.status = 500});
    // Both patterns match a.txt and the later one decides, giving 403; a.bin matches only the
    // first and gets 500. With the faults cleared, a.txt is simply not there: 404.
    server.SetFault("/faulty/*.txt", {.status = 403});
    long code = 0;
    EXPECT_EQ(Fetch("/current/pack.zip"), "from folder");
    EXPECT_EQ(Fetch("/mem.txt"), "from memory");
    Fetch("/faulty/a.txt", &code);
    EXPECT_EQ(code, 403);
    Fetch("/faulty/a.bin", &code);
    EXPECT_EQ(code, 500);
    server.ClearFaults();
    Fetch("/faulty/a.txt", &code);
    EXPECT_EQ(code, 404);
}

TEST_F(ContentServerTest, AChosenPortIsUsedAndATakenOneIsAClearError) {
    WriteFile(temp / "a.txt", "on the chosen port");
    int port = 0;
    {
        ContentServer probe(temp.Path());  // finds a port that is free right now
        port = probe.Port();
    }
    // The probe has ended with its block and given up the port. This server must stay alive until
    // the second one below tries the same port.
    ContentServer fixed(temp.Path(), {.port = port});
    EXPECT_EQ(fixed.Port(), port);
    auto request = Send(fixed.Url("/a.txt"), std::make_unique<BufferHandler>());
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(static_cast<BufferHandler*>(request->Handler())->Text(), "on the chosen port");
    try {
        ContentServer second(temp.Path(), {.port = port});
        ADD_FAILURE() << "a second server bound the same port";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot bind 127.0.0.1:" + std::to_string(port)));
    }
}

// A star may span slashes and a question mark stands for exactly one character. The pattern has to
// cover the whole text, so .zipx does not match *.zip. For "*a*b" the matcher must try again past
// the first b to reach the last.
TEST(GlobTest, Matches) {
    EXPECT_TRUE(GlobMatch("/a/*.zip", "/a/b/c.zip"));
    EXPECT_TRUE(GlobMatch("*", ""));
    EXPECT_TRUE(GlobMatch("/f?le", "/file"));
    EXPECT_TRUE(GlobMatch("*a*b", "xxaxxbxb"));
    EXPECT_FALSE(GlobMatch("/a/*.zip", "/a/b.zipx"));
    EXPECT_FALSE(GlobMatch("/f?le", "/fle"));
    EXPECT_FALSE(GlobMatch("", "x"));
}

}  // namespace
}  // namespace hub::test
