/*
 * Drives requests whose addresses name local files or entries in zip archives, and checks that
 * they report through the same handler calls, response codes and error texts as a network
 * transfer. The request tests write their input under the fixture's temporary folder, send a
 * request with a handler and pump the engine until the awaited state is reached. A reference to
 * the handler is taken before the request becomes its owner, so it is good only while the request
 * keeps that handler. The last two tests call the address parser and the percent coding directly,
 * with no engine involved.
 */
#include "engine/net/Address.hpp"
#include "tests/engine/net/NetFixture.hpp"

#include <gmock/gmock.h>
#include <zip.h>

#include <map>

namespace hub::test {
namespace {

using engine::net::AddressKind;
using engine::net::BufferHandler;
using engine::net::ParseAddress;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Writes a zip archive; stored entries keep their bytes as they are, the others are deflated.
void WriteZip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries, bool store) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT returns from this helper only; the calling test runs on with the failure
    // recorded.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The final 0 tells libzip not to free the buffer, which belongs to the map's string.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);  // entries outlive zip_close
        const auto index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // libzip reads the sources, compresses and writes the file here, so a failure in any of these
    // shows up only now.
    ASSERT_EQ(zip_close(archive), 0);
}

class LocalAddressTest : public NetFixture {
protected:
    std::string FileUrl(const std::filesystem::path& path) const { return "file://" + path.string(); }
};

TEST_F(LocalAddressTest, FileStreamsThroughTheHandlerLikeHttp) {
    // 1,048,579 bytes are no multiple of the 50,000-byte chunk limit, so at least 21 data calls
    // are needed and the last one is short if the others are full.
    const auto content = RandomBytes(1024 * 1024 + 3);
    WriteFile(temp / "content" / "big pack.bin", content);
    auto handler = std::make_unique<RecordingHandler>(50'000);
    auto& recorded = *handler;
    // The %20 must be decoded to find the file, whose name on disk has a real space.
    auto request = Send(FileUrl(temp.Path()) + "/content/big%20pack.bin", std::move(handler));
    ASSERT_TRUE(PumpUntilDone(*request));

    EXPECT_THAT(request->Error(), IsEmpty());
    EXPECT_EQ(request->ResponseCode(), 200);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a megabyte of binary data.
    EXPECT_TRUE(recorded.bytes == content);
    EXPECT_EQ(recorded.announced, content.size());
    EXPECT_LE(recorded.largestChunk, 50'000u);
    EXPECT_EQ(recorded.calls.front(), 'L');
    EXPECT_EQ(recorded.calls.back(), 'C');
}

TEST_F(LocalAddressTest, MissingFileOrFolderFailsWithCodeZero) {
    std::filesystem::create_directories(temp / "folder");
    // The folder does exist, so this case shows that existence is not enough: both names must give
    // the same error.
    for (const std::string name : {"nothing.bin", "folder"}) {
        auto handler = std::make_unique<RecordingHandler>();
        auto& recorded = *handler;
        auto request = Send(FileUrl(temp / name), std::move(handler));
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->ResponseCode(), 0) << name;
        EXPECT_THAT(request->Error(), HasSubstr("Cannot open file '" + (temp / name).string() + "'"));
        // The handler hears nothing of the failure, not even a completion; only the request tells
        // of it.
        EXPECT_THAT(recorded.calls, IsEmpty());
    }
}

TEST_F(LocalAddressTest, ArchiveEntriesReadStoredAndDeflated) {
    const auto big = RandomBytes(700 * 1024);
    const std::map<std::string, std::string> entries{{"assets/config.json", "{\"resVersion\":3}"},
                                                     {"assets/packs/big.bin", big}};
    // The same entries are read both ways, so the delivered bytes must not depend on how the
    // archive stores them.
    for (const bool store : {true, false}) {
        const auto apk = temp / (store ? "stored.apk" : "deflated.apk");
        WriteZip(apk, entries, store);
        auto small = Send("jar:" + FileUrl(apk) + "!/assets/config.json", std::make_unique<BufferHandler>());
        auto handler = std::make_unique<RecordingHandler>(64 * 1024);
        auto& recorded = *handler;
        auto large = Send("jar:" + FileUrl(apk) + "!/assets/packs/big.bin", std::move(handler));
        ASSERT_TRUE(PumpUntil([&] { return small->IsDone() && large->IsDone(); }));

        EXPECT_EQ(static_cast<BufferHandler*>(small->Handler())->Text(), "{\"resVersion\":3}");
        EXPECT_EQ(small->ResponseCode(), 200);
        EXPECT_THAT(large->Error(), IsEmpty());
        EXPECT_TRUE(recorded.bytes == big);
        EXPECT_EQ(recorded.announced, big.size());
        // 716,800 bytes at no more than 65,536 each take at least 11 calls, so a count above 10
        // must hold, while delivery in one piece would give 1.
        EXPECT_GT(std::count(recorded.calls.begin(), recorded.calls.end(), 'd'), 10);
        EXPECT_EQ(recorded.calls.back(), 'C');
    }
}

TEST_F(LocalAddressTest, MissingArchiveOrEntryFailsWithAClearError) {
    const auto apk = temp / "base.apk";
    WriteZip(apk, {{"assets/a.txt", "a"}}, true);
    WriteFile(temp / "broken.apk", "this is not a zip archive");
    // Pairs an address with a part of its expected error: an absent entry, an absent archive, a
    // file that is no zip, and an address without the '!/' that divides archive from entry.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"jar:" + FileUrl(apk) + "!/assets/b.txt", "No entry 'assets/b.txt' in archive '" + apk.string() + "'"},
        {"jar:" + FileUrl(temp / "gone.apk") + "!/assets/a.txt", "Cannot open archive '" + (temp / "gone.apk").string() + "'"},
        {"jar:" + FileUrl(temp / "broken.apk") + "!/assets/a.txt", "Cannot open archive"},
        {"jar:" + FileUrl(apk) + "/assets/a.txt", "needs '!/'"},
    };
    for (const auto& [url, error] : cases) {
        auto request = Send(url, std::make_unique<BufferHandler>());
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->ResponseCode(), 0) << url;
        EXPECT_THAT(request->Error(), HasSubstr(error));
    }
}

TEST_F(LocalAddressTest, DisposeMidReadReleasesTheArchive) {
    const auto apk = temp / "base.apk";
    WriteZip(apk, {{"assets/big.bin", RandomBytes(4 * 1024 * 1024)}}, false);
    // Declared before the handler and the request, because the handler's destructor writes through
    // a pointer to it.
    bool destroyed = false;
    auto handler = std::make_unique<RecordingHandler>(4096, nullptr, &destroyed);
    // Points into the handler, so it must not be read after Dispose.
    auto& received = handler->bytes;
    auto request = Send("jar:" + FileUrl(apk) + "!/assets/big.bin", std::move(handler));
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    request->Dispose();
    // Checked before any further pumping: the handler has to be gone by the time Dispose returns.
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(request->IsDone());
    PumpFrames(3);
    EXPECT_EQ(net->RunningCount(), 0u);
}

struct ParseCase {
    const char* url;
    AddressKind kind;
    const char* path;
    const char* entry;
};

TEST(AddressTest, ParsesEveryKind) {
    // Scheme case does not matter, and localhost counts as local while another file host does not.
    // A '%' without two hex digits after it stays as it is. The '!/' splits a jar address, so
    // base.apk!/assets/p%23.zip gives the entry assets/p#.zip; with nothing after '!/' the address
    // is unsupported.
    const ParseCase cases[] = {
        {"https://cdn.example.com/a%2Fb?v=1", AddressKind::Http, "", ""},
        {"HTTP://host/x", AddressKind::Http, "", ""},
        {"file:///data/a%20b.txt", AddressKind::File, "/data/a b.txt", ""},
        {"file://localhost/data/x", AddressKind::File, "/data/x", ""},
        {"file:///data/100%", AddressKind::File, "/data/100%", ""},
        {"file://server/share/x", AddressKind::Unsupported, "", ""},
        {"jar:file:///data/app/base.apk!/assets/p%23.zip", AddressKind::Archive, "/data/app/base.apk", "assets/p#.zip"},
        {"jar:file:///data/app/base.apk!/", AddressKind::Unsupported, "", ""},
        {"ftp://host/x", AddressKind::Unsupported, "", ""},
        {"", AddressKind::Unsupported, "", ""},
    };
    for (const auto& c : cases) {
        const auto address = ParseAddress(c.url);
        EXPECT_EQ(address.kind, c.kind) << c.url;
        EXPECT_EQ(address.path, c.path) << c.url;
        EXPECT_EQ(address.entry, c.entry) << c.url;
        // A problem text must be present exactly when the kind is Unsupported.
        EXPECT_EQ(address.problem.empty(), c.kind != AddressKind::Unsupported) << c.url;
    }
}

TEST(AddressTest, PathEncodingKeepsUnreservedAndSlashesAndEncodesEveryOtherByte) {
    // Encoding works byte by byte: the two UTF-8 bytes C3 A9 of one letter become %C3%A9. Slashes
    // stay, so the folder structure survives.
    const std::pair<const char*, const char*> cases[] = {
        {"android/production/12/mainapp/a-b_c.d~e.kbnd", "android/production/12/mainapp/a-b_c.d~e.kbnd"},
        {"mainapp/two words.kbnd", "mainapp/two%20words.kbnd"},
        {"mainapp/a#b?c%d.kbnd", "mainapp/a%23b%3Fc%25d.kbnd"},
        {"mainapp/a+b&c=d;e:f@g", "mainapp/a%2Bb%26c%3Dd%3Be%3Af%40g"},
        {"mainapp/\xC3\xA9t\xC3\xA9.png", "mainapp/%C3%A9t%C3%A9.png"},
        {"", ""},
    };
    for (const auto& [path, encoded] : cases) {
        EXPECT_EQ(engine::net::PercentEncodePath(path), encoded) << path;
        EXPECT_EQ(engine::net::PercentDecode(encoded), path) << encoded;
    }
}

}  // namespace
}  // namespace hub::test
