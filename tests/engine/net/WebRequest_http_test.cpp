/*
 * Runs HTTP requests against the loopback server and checks what a caller sees: response code,
 * error text, headers and the order of handler calls. A test adds a body or file, sets a fault for
 * its path where needed, sends the request and pumps until it is done. Together the cases separate
 * two kinds of outcome: an answer of any tested status is a finished transfer with an empty error,
 * while a refused connection, a timeout, too many redirects or a body cut short leaves an error
 * text.
 */
#include "tests/engine/net/NetFixture.hpp"

#include <gmock/gmock.h>

#include <set>

namespace hub::test {
namespace {

using engine::net::BufferHandler;
using engine::net::WebRequest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class HttpRequestTest : public NetFixture {};

TEST_F(HttpRequestTest, BufferedGetCollectsTheWholeBody) {
    const auto content = RandomBytes(300 * 1024);
    WriteFile(temp / "packs" / "a.bin", content);
    auto request = Send(server.Url("/packs/a.bin"), std::make_unique<BufferHandler>());
    ASSERT_TRUE(PumpUntilDone(*request));

    // The cast is unchecked and holds only because Send was given a BufferHandler above.
    auto& buffer = *static_cast<BufferHandler*>(request->Handler());
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_THAT(request->Error(), IsEmpty());
    EXPECT_TRUE(buffer.IsComplete());
    EXPECT_EQ(buffer.Text(), content);
    EXPECT_EQ(request->DownloadedBytes(), content.size());
    EXPECT_EQ(request->ResponseHeader("content-length"), std::to_string(content.size()));
    EXPECT_EQ(request->Url(), server.Url("/packs/a.bin"));
}

TEST_F(HttpRequestTest, HeadersArriveAsSetAndAnEmptyValueStaysEmpty) {
    server.AddBody("/x", "x");
    WebRequest request(server.Url("/x"));
    EXPECT_TRUE(request.SetHeader("Accept-Encoding", ""));
    EXPECT_TRUE(request.SetHeader("X-Channel", "old"));
    EXPECT_TRUE(request.SetHeader("x-channel", "test"));  // replaces, whatever the case
    // The line break would begin a header of its own, and the colon in the next name would end
    // that name early. Both are refused with false and a log line, and the request can still be
    // sent.
    EXPECT_FALSE(request.SetHeader("X-Evil", "a\r\nHost: elsewhere"));
    EXPECT_FALSE(request.SetHeader("Bad:Name", "v"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "refused header"));
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // An empty string is not the same as no value: the header must reach the server with nothing
    // in it, while a header that was not sent gives nullopt, as for X-Evil below.
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), std::string());
    EXPECT_EQ(requests[0].Header("X-Channel"), "test");
    EXPECT_EQ(requests[0].Header("X-Evil"), std::nullopt);
}

TEST_F(HttpRequestTest, RefusedConnectionReportsCodeZeroAndAnError) {
    std::string url;
    {
        // Exists just long enough to provide a real address; when the block ends the server is
        // gone, so the request goes to a port it no longer listens on.
        ContentServer gone(temp.Path());
        url = gone.Url("/a.bin");
    }
    auto handler = std::make_unique<RecordingHandler>();
    auto& calls = handler->calls;
    auto request = Send(url, std::move(handler));
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->ResponseCode(), 0);
    // Leaves out the first letter so that "Connect" and "connect" both match.
    EXPECT_THAT(request->Error(), HasSubstr("onnect"));
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(HttpRequestTest, TimeOutEndsAHangingRequest) {
    server.AddBody("/slow", "late");
    // The headers would come after 6 seconds but the request may take only 1, so it ends before
    // any status is known and the code stays 0.
    server.SetFault("/slow", {.headerDelay = std::chrono::seconds(6)});
    auto request = Send(server.Url("/slow"), std::make_unique<BufferHandler>(), 1);
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_THAT(request->Error(), HasSubstr("timed out"));
    EXPECT_THAT(static_cast<BufferHandler*>(request->Handler())->Text(), IsEmpty());
}

// Pairs a fault and a path with the code and body that the request must report.
struct StatusCase {
    const char* name;
    Fault fault;
    const char* path;
    long code;
    std::string body;
};

class StatusTest : public HttpRequestTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, CodeAndBodyAreReportedAsSeen) {
    const auto& param = GetParam();
    server.AddBody("/file", "0123456789");
    server.SetFault("/file", param.fault);
    auto request = Send(server.Url(param.path), std::make_unique<BufferHandler>());
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->ResponseCode(), param.code);
    EXPECT_THAT(request->Error(), IsEmpty());  // an answer of any status is a finished transfer
    EXPECT_EQ(static_cast<BufferHandler*>(request->Handler())->Text(), param.body);
}

// A table of cases with faults set field by field: g++ 12 at -O3 warns falsely that the
// skipped string of a designated initialiser may be used uninitialised, and the macro copies
// temporaries given to Values(...) once more.
Fault StatusFault(int status) {
    Fault fault;
    fault.status = status;
    return fault;
}

Fault PartialContentFault() {
    Fault fault;
    fault.partialContent = true;
    return fault;
}

// The first case asks for a path without a body, so the server answers by itself and the fault
// plays no part. The last shows that 206 is passed on as it is, with all ten bytes.
const StatusCase kStatusCases[] = {
    {"NotFound", Fault(), "/missing", 404, "not found\n"},
    {"ServerError", StatusFault(500), "/file", 500, "status 500\n"},
    {"Partial", PartialContentFault(), "/file", 206, "0123456789"},
};

INSTANTIATE_TEST_SUITE_P(Answers, StatusTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRequestTest, RedirectsAreFollowedUpToFive) {
    server.AddBody("/final", "arrived");
    // Builds the chain hop1, hop2 and so on to hop6, then final. Starting at hop2 takes five
    // redirects (2 to 3, 3 to 4, 4 to 5, 5 to 6, 6 to final), which is just allowed; starting at
    // hop1 takes six.
    for (int i = 1; i <= 6; ++i) {
        const auto next = i == 6 ? std::string("/final") : "/hop" + std::to_string(i + 1);
        server.SetFault("/hop" + std::to_string(i), {.status = 302, .location = next});
    }
    auto fiveHops = Send(server.Url("/hop2"), std::make_unique<BufferHandler>());
    auto sixHops = Send(server.Url("/hop1"), std::make_unique<BufferHandler>());
    ASSERT_TRUE(PumpUntil([&] { return fiveHops->IsDone() && sixHops->IsDone(); }));

    EXPECT_EQ(fiveHops->ResponseCode(), 200);
    EXPECT_EQ(static_cast<BufferHandler*>(fiveHops->Handler())->Text(), "arrived");  // no redirect bodies
    EXPECT_THAT(sixHops->Error(), HasSubstr("redirects"));
    // When the limit ends the transfer, the code of the redirect that was not followed remains
    // visible.
    EXPECT_EQ(sixHops->ResponseCode(), 302);
}

// Pollers treat any code other than 200 as a failure, so a hop being followed must not show.
TEST_F(HttpRequestTest, AFollowedRedirectNeverShowsAsTheResponseCode) {
    server.AddBody("/moved", "arrived");
    // Keeps the request between the redirect and the final answer for 300 ms, long enough for the
    // loop below to sample the code many times.
    server.SetFault("/moved", {.headerDelay = std::chrono::milliseconds(300)});
    server.SetFault("/old", {.status = 301, .location = "/moved"});
    auto request = Send(server.Url("/old"), std::make_unique<BufferHandler>());
    std::set<long> seen;
    ASSERT_TRUE(PumpUntil([&] {
        // Sampled before IsDone is asked, so the final code is in the set too.
        seen.insert(request->ResponseCode());
        return request->IsDone();
    }));
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(seen.count(301), 0u);
    EXPECT_EQ(static_cast<BufferHandler*>(request->Handler())->Text(), "arrived");
}

TEST_F(HttpRequestTest, UnsupportedSchemeFailsWithoutTouchingTheNetwork) {
    auto request = Send("ftp://127.0.0.1/file", std::make_unique<BufferHandler>());
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_THAT(request->Error(), HasSubstr("Unsupported address"));
    EXPECT_EQ(request->ResponseCode(), 0);
}

// A way for the server to break off a body after 50,000 bytes.
struct CutCase {
    const char* name;
    Fault fault;
};

class CutBodyTest : public HttpRequestTest, public ::testing::WithParamInterface<CutCase> {};

// The handler gets what arrived, then the transfer ends with an error and no completion.
TEST_P(CutBodyTest, BodyEndingEarlyIsAnError) {
    const auto content = RandomBytes(200 * 1024);
    WriteFile(temp / "big.bin", content);
    server.SetFault("/big.bin", GetParam().fault);
    auto handler = std::make_unique<RecordingHandler>(4096);
    auto& recorded = *handler;
    auto request = Send(server.Url("/big.bin"), std::move(handler));
    ASSERT_TRUE(PumpUntilDone(*request));

    // The headers arrived whole, so the code is 200 although the transfer failed; a caller has to
    // look at Error as well.
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_THAT(request->Error(), Not(IsEmpty()));
    EXPECT_EQ(recorded.calls.find('C'), std::string::npos);
    // An upper bound and not an exact count, because bytes sent just before the cut may not reach
    // the handler. Those that do must be the exact beginning of the file.
    EXPECT_LE(recorded.bytes.size(), 50'000u);
    EXPECT_EQ(recorded.bytes, content.substr(0, recorded.bytes.size()));
}

// Covers a cut at full speed, a cut in a slow body, a connection reset, and a chunked body. The
// last has no announced length to fall short of; only the missing final chunk shows that it is
// incomplete.
INSTANTIATE_TEST_SUITE_P(
    Faults, CutBodyTest,
    ::testing::Values(CutCase{"TruncatedBody", {.closeAfter = 50'000}},
                      CutCase{"ClosedMidStream", {.bytesPerSecond = 400'000, .closeAfter = 50'000}},
                      CutCase{"ResetMidStream", {.bytesPerSecond = 400'000, .closeAfter = 50'000, .reset = true}},
                      CutCase{"ChunkedClosedMidStream", {.bytesPerSecond = 400'000, .closeAfter = 50'000, .chunked = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// lengthKnown tells whether the handler should hear a length before the data.
struct StreamCase {
    const char* name;
    Fault fault;
    bool lengthKnown;
};

class StreamingTest : public HttpRequestTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamingTest, HandlerGetsLengthThenBoundedChunksThenCompletion) {
    // 3,145,745 bytes at no more than 10,000 each take at least 315 data calls.
    const auto content = RandomBytes(3 * 1024 * 1024 + 17);
    WriteFile(temp / "stream.bin", content);
    server.SetFault("/stream.bin", GetParam().fault);
    auto handler = std::make_unique<RecordingHandler>(10'000);
    auto& recorded = *handler;
    auto request = Send(server.Url("/stream.bin"), std::move(handler));
    ASSERT_TRUE(PumpUntilDone(*request));

    EXPECT_THAT(request->Error(), IsEmpty());
    EXPECT_TRUE(recorded.bytes == content) << "received " << recorded.bytes.size() << " bytes";
    EXPECT_LE(recorded.largestChunk, 10'000u);
    EXPECT_EQ(recorded.calls.back(), 'C');
    EXPECT_EQ(std::count(recorded.calls.begin(), recorded.calls.end(), 'C'), 1);
    if (GetParam().lengthKnown) {
        EXPECT_EQ(recorded.calls.front(), 'L');
        EXPECT_EQ(recorded.announced, content.size());
    } else {
        // A chunked answer carries no total, so the length call must be left out, not made with 0.
        EXPECT_EQ(recorded.calls.find('L'), std::string::npos);
    }
    // The first call that is not data, searched from behind the length if there is one, must be
    // the last call. "LdddC" passes because the search from 1 stops at index 4 of 5 characters;
    // "LddCd" fails.
    EXPECT_EQ(recorded.calls.find_first_not_of('d', GetParam().lengthKnown ? 1 : 0), recorded.calls.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Bodies, StreamingTest,
                         ::testing::Values(StreamCase{"WithLength", {}, true},
                                           StreamCase{"Chunked", {.chunked = true}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRequestTest, EmptyBodyStillAnnouncesLengthAndCompletes) {
    server.AddBody("/empty", "");
    auto handler = std::make_unique<RecordingHandler>();
    auto& recorded = *handler;
    auto request = Send(server.Url("/empty"), std::move(handler));
    ASSERT_TRUE(PumpUntilDone(*request));
    // An empty body gives no data call at all, yet the handler still learns the length 0 and that
    // the content is complete.
    EXPECT_EQ(recorded.calls, "LC");
    EXPECT_EQ(recorded.announced, 0u);
}

}  // namespace
}  // namespace hub::test
