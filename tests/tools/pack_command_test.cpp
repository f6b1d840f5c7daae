/*
 * Drives the pack builder in process through BuildSinglePack and, for exit statuses and printed
 * messages, the built tool as a child process. Each test gets its own content source and output
 * folder from the fixture. The serve tests start the tool on a small tree, read its first output
 * line, which carries the address and so has to come before any request, fetch files with the
 * engine's own request classes and end the tool with SIGTERM.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/net/BufferHandler.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/TextAsset.hpp"
#include "tests/support/ContentServer.hpp"
#include "tests/support/PlayerFixture.hpp"
#include "tests/tools/ContentSource.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/PackCommand.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace hub::test {
namespace {

namespace fs = std::filesystem;

class PackCommandTest : public PlayerFixture {
protected:
    // The body can use source because the default initialisers of the members below run before it.
    PackCommandTest() {
        RegisterProbeTypes();
        WriteContentSource(source);
        fs::create_directories(temp / "built" / "mainapp");
    }
    // Runs the tool; its exit status, with stdout and stderr in `output`.
    int Run(const std::string& arguments, std::string& output) {
        // popen captures stdout alone, so stderr is redirected into it. The shell splits the
        // arguments at spaces; a path that holds one would have to be quoted by the caller.
        const std::string command = std::string(HUBPACK_EXE) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        // Lets a test reuse one string for several runs without matching text from an earlier one.
        output.clear();
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = pclose(pipe);
        // A tool that was killed by a signal has no exit status and gives -1, which no expected
        // status matches.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path source = temp / "source";
    // The folder name matters: a pack built here is expected to report "mainapp" from Folder().
    fs::path built = temp / "built" / "mainapp";
};

TEST_F(PackCommandTest, DependenciesAreReadFromTheBuiltPacksBesideTheOutput) {
    EXPECT_THROW(BuildSinglePack(source / "mainapp" / "page", built / "page.kbnd", ""), BuildError)
        << "comm.kbnd is not built yet";
    EXPECT_FALSE(fs::exists(built / "page.kbnd"));

    BuildSinglePack(source / "mainapp" / "comm", built / "comm.kbnd", "");
    BuildSinglePack(source / "mainapp" / "page", built / "page.kbnd", "");
    auto* pack = engine::AssetPack::LoadFromFile(built / "page.kbnd");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->Folder(), "mainapp");
    EXPECT_EQ(pack->Index().dependencies, (std::vector<std::string>{"comm.kbnd"}));
    for (const auto& entry : fs::directory_iterator(built)) {
        EXPECT_EQ(entry.path().extension(), ".kbnd") << "no temporary file stays: " << entry.path();
    }
}

TEST_F(PackCommandTest, ToolReportsBadInputWithItsExitStatus) {
    std::string output;
    EXPECT_EQ(Run("pack " + (source / "mainapp" / "comm").string() + " " + (built / "comm.kbnd").string(), output), 0) << output;
    EXPECT_TRUE(fs::exists(built / "comm.kbnd"));

    // The same folder packed well a moment ago, so this file alone causes the failure. The output
    // path changes too, because comm.kbnd already exists and could not show that nothing was
    // written.
    WriteFile(source / "mainapp" / "comm" / "more.png", "not an image");
    EXPECT_EQ(Run("pack " + (source / "mainapp" / "comm").string() + " " + (temp / "other.kbnd").string(), output), 1);
    EXPECT_NE(output.find("hubpack: error:"), std::string::npos) << output;
    EXPECT_NE(output.find("more.png: not a decodable image"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(temp / "other.kbnd"));

    EXPECT_EQ(Run("release " + source.string(), output), 1);
    EXPECT_NE(output.find("--out"), std::string::npos) << output;
    // Status 2 is kept apart from the 1 that bad content or a release without --out gives.
    EXPECT_EQ(Run("unpack x", output), 2);
}

TEST_F(PackCommandTest, ReleaseWarnsAboutNamesThatNeedEncodingAndStrictMakesThemErrors) {
    // RegisterProbeTypes ran in this process only; the tool runs in another and would stop at the
    // template.
    fs::remove(source / "mainapp" / "page" / "Page.template.json");  // its component type is the test's own
    WriteFile(source / "mainappraw" / "ui" / "my level.txt", "x");
    std::string output;
    EXPECT_EQ(Run("release " + source.string() + " --out " + (temp / "out").string(), output), 0) << output;
    EXPECT_NE(output.find("hubpack: warning: mainappraw/ui/my level.txt"), std::string::npos) << output;
    EXPECT_EQ(Run("release " + source.string() + " --out " + (temp / "strict").string() + " --strict", output), 1) << output;
    EXPECT_NE(output.find("hubpack: error: 1 file name needs percent-encoding"), std::string::npos) << output;
}

// `hubpack serve` in a child process, its stdout read line by line.
class ServeChild {
public:
    explicit ServeChild(std::vector<std::string> args) {
        // By convention the first argument is the program itself, so the caller's arguments start
        // after "serve".
        args.insert(args.begin(), {HUBPACK_EXE, "serve"});
        int out[2];
        // After a failed pipe pid_ stays -1 and lines_ null, so Line() returns an empty string and
        // the destructor does nothing.
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            // The pointers lead into the strings of args, which must not change before execv. The
            // null pointer marks the end of the list.
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(HUBPACK_EXE, argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and the stdio buffers
            // copied from the test process, which exit would run and flush a second time.
            _exit(127);
        }
        // While the parent holds the write end, a read never sees end of file, and Line() would
        // block forever after the child has ended.
        close(out[1]);
        lines_ = fdopen(out[0], "r");
    }
    ~ServeChild() {
        // Covers a test that leaves early on a failed assertion. The stopped_ flag prevents a
        // second signal to a process id that was already reaped and may belong to another process
        // by then.
        if (pid_ > 0 && !stopped_) Stop();
        if (lines_) fclose(lines_);
    }
    // Blocks until the child prints a line or closes its output. The newline is kept; an empty
    // string means there is nothing more to read.
    std::string Line() {
        char line[1024] = {};
        if (!lines_ || !std::fgets(line, sizeof line, lines_)) return {};
        return line;
    }
    // The base address the first line announces, without the final "/".
    std::string Base() {
        const std::string line = Line();
        const auto at = line.find("http://127.0.0.1:");
        if (at == std::string::npos) return {};
        std::string base = line.substr(at);
        while (!base.empty() && (base.back() == '\n' || base.back() == '/')) base.pop_back();
        return base;
    }
    // Returns 0 only if the tool handles SIGTERM and exits by itself; death by the signal gives
    // -1. waitpid also reaps the child, so no zombie stays.
    int Stop() {
        stopped_ = true;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* lines_ = nullptr;
    bool stopped_ = false;
};

// The status code of a GET, through the program's own request engine.
int Fetch(const std::string& url, std::string* text = nullptr) {
    engine::net::RequestEngine engine;
    engine::net::WebRequest request(url);
    // The handler is handed over to the request, so its text has to be read while the request is
    // still in scope.
    auto& body = request.SetHandler(std::make_unique<engine::net::BufferHandler>());
    request.Send();
    // At most 2000 waits of up to 5 ms, about ten seconds; a server that never answers fails the
    // status check instead of hanging the test.
    for (int i = 0; i < 2000 && !request.IsDone(); ++i) {
        engine.WaitForActivity(std::chrono::milliseconds(5));
        engine.Pump();
    }
    if (text) *text = body.Text();
    return static_cast<int>(request.ResponseCode());
}

TEST_F(PackCommandTest, ServeWithLogPrintsEachRequestWithItsStatus) {
    const fs::path tree = temp / "tree";
    WriteTree(tree, {{"android/production/1/mainapp.zip.txt", "abc|3"}});
    ServeChild serve({tree.string(), "--log"});
    const std::string base = serve.Base();
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(Fetch(base + "/android/production/1/mainapp.zip.txt?ran=1"), 200);
    EXPECT_EQ(Fetch(base + "/android/production/1/nothing.txt"), 404);
    // Each line is written once its answer is out, on the thread that served it, so two
    // requests may print in either order.
    const std::set<std::string> lines{serve.Line(), serve.Line()};
    EXPECT_EQ(lines, (std::set<std::string>{"hubpack: 200 GET /android/production/1/mainapp.zip.txt?ran=1\n",
                                            "hubpack: 404 GET /android/production/1/nothing.txt\n"}));
    EXPECT_EQ(serve.Stop(), 0);
}

TEST_F(PackCommandTest, ServeAnswersOnTheChosenLoopbackPortUntilStopped) {
    const fs::path tree = temp / "tree";
    WriteTree(tree, {{"android/production/1/mainapp.zip.txt", "abc|3"}});
    int port = 0;
    {
        // The probe goes out of scope before the tool starts, which releases the port for it.
        ContentServer probe(tree);  // a port that is free right now
        port = probe.Port();
    }
    const std::string portText = std::to_string(port);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(HUBPACK_EXE, HUBPACK_EXE, "serve", tree.c_str(), "--port", portText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char first[512] = {};
    ASSERT_NE(std::fgets(first, sizeof first, lines), nullptr);
    const std::string line = first;
    const auto at = line.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << line;
    std::string base = line.substr(at);
    while (!base.empty() && (base.back() == '\n' || base.back() == '/')) base.pop_back();
    // The announced address must carry the port that was asked for, not just some working one.
    EXPECT_EQ(base, "http://127.0.0.1:" + portText);

    engine::net::RequestEngine engine;
    engine::net::WebRequest request(base + "/android/production/1/mainapp.zip.txt");
    auto& body = request.SetHandler(std::make_unique<engine::net::BufferHandler>());
    request.Send();
    for (int i = 0; i < 2000 && !request.IsDone(); ++i) {
        engine.WaitForActivity(std::chrono::milliseconds(5));
        engine.Pump();
    }
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(body.Text(), "abc|3");

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    // The read end stays open until the tool has ended; a late line written to a closed pipe would
    // raise SIGPIPE and spoil the exit status checked next.
    fclose(lines);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace hub::test
