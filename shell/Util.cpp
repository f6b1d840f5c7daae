/*
 * Supplies paths, file access, MD5 digests, identifiers, number conversion, colour parsing, scene
 * lookups and logging as static calls. Integer text goes through NumberBody and ParseInteger and
 * falls back to ParseNumber and ToInteger, so whole numbers stay exact while fractions are
 * rounded. Both file writers pass EnsureParentFolder first, and both digests share Md5Of, which
 * takes its input in chunks. A failed read, write, delete or number parse becomes an error line,
 * whereas md5 lets the exceptions of Md5Of through. State kept between calls is the generator
 * behind GUID, one per thread, and the map of EventParameters.
 */
#include "shell/Util.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/DebugLines.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Color32.hpp"
#include "engine/text/BuiltinFont.hpp"

#include <openssl/evp.h>

#include <array>
#include <cfenv>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <algorithm>
#include <cctype>
#include <sstream>

namespace hub {

namespace fs = std::filesystem;

namespace {

// Emits two lower-case digits per byte, high half first: 0x4f becomes "4f" through indexes 4 and
// 15.
std::string Hex(const unsigned char* bytes, unsigned int length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

// Lets unique_ptr release both OpenSSL handles on each way out of Md5Of, the throws included. A
// digest obtained with EVP_MD_fetch belongs to the caller, so it needs its own free besides the
// context.
struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

// MD5 over a sequence of chunks fed by `feed`; throws on a digest failure.
template <class Feed>
std::string Md5Of(Feed&& feed) {
    // The fetch yields null when no loaded OpenSSL provider offers MD5, hence the null test before
    // the first use.
    std::unique_ptr<EVP_MD, DigestDeleter> md(EVP_MD_fetch(nullptr, "MD5", nullptr));
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!md || !context || EVP_DigestInit_ex2(context.get(), md.get(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    // The feed gets a callback that it may call many times or not at all. How the data is split
    // does not change the digest, and no call at all gives the digest of empty input.
    feed([&](const void* data, std::size_t size) {
        if (EVP_DigestUpdate(context.get(), data, size) != 1) throw std::runtime_error("MD5 update failed");
    });
    // Sized for the largest digest OpenSSL supports; length then reports the bytes in use, 16 for
    // MD5, which makes 32 hex digits.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) throw std::runtime_error("MD5 final failed");
    return Hex(digest.data(), length);
}

// Round to the nearest whole number, halves to even (the default floating-point rounding).
double RoundHalfEven(double value) {
    // nearbyint follows the thread's current rounding mode, so the mode has to be set first. It
    // gives 2 for 2.5 and 4 for 3.5.
    std::fesetround(FE_TONEAREST);
    return std::nearbyint(value);
}

// The text without surrounding blanks and without one leading "+" (which Lua and C accept
// but from_chars does not); nothing when a sign follows the "+".
std::optional<std::string_view> NumberBody(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // Just one plus is dropped. "+7" becomes "7", but "+-7" is refused, because from_chars would
    // accept the "-7" that is left.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    // Blank text and a lone "+" end here, so a returned body has at least one character and
    // callers may use front() on it.
    if (text.empty()) return std::nullopt;
    return text;
}

// Reads fixed and exponent notation independently of the C locale. from_chars also accepts "inf"
// and "nan", so the result can be non-finite.
std::optional<double> ParseNumber(std::string_view text) {
    auto body = NumberBody(text);
    if (!body) return std::nullopt;
    double value = 0.0;
    auto [end, error] = std::from_chars(body->data(), body->data() + body->size(), value);
    // Parsing must reach the end of the body, otherwise "12px" would pass as 12. A number too
    // large for a double, such as "1e999", is refused through the error code.
    if (error != std::errc() || end != body->data() + body->size()) return std::nullopt;
    return value;
}

// OutOfRange is kept apart from NotInteger so that TextToInteger retries only text that is not a
// plain integer.
enum class IntegerText { NotInteger, InRange, OutOfRange };

// Reads a plain decimal integer exactly (a double would lose digits above 2^53).
template <class Int>
IntegerText ParseInteger(std::string_view text, Int& out) {
    auto body = NumberBody(text);
    if (!body) return IntegerText::NotInteger;
    // Skips a leading minus and wants digits after it. For "-" alone the remaining range is empty
    // and all_of is true, so that text is tested by itself below.
    const bool digitsOnly = std::all_of(body->begin() + (body->front() == '-' ? 1 : 0), body->end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly || *body == "-") return IntegerText::NotInteger;
    auto [end, error] = std::from_chars(body->data(), body->data() + body->size(), out);
    if (error == std::errc::result_out_of_range) return IntegerText::OutOfRange;
    return error == std::errc() && end == body->data() + body->size() ? IntegerText::InRange : IntegerText::NotInteger;
}

template <class Int>
Int ToInteger(double value, const char* what) {
    double rounded = RoundHalfEven(value);
    // The upper bound is -min (a power of two, exact as a double); max itself may round up to it.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    if (!std::isfinite(rounded) || rounded < lowest || rounded >= -lowest) {
        engine::Log::Error(std::string(what) + ": value out of range");
        return 0;
    }
    return static_cast<Int>(rounded);
}

// Integer text exactly, anything else through a double; bad text is an error line and 0.
template <class Int>
Int TextToInteger(std::string_view text, const char* what) {
    Int exact = 0;
    switch (ParseInteger(text, exact)) {
        case IntegerText::InRange: return exact;
        // Ends here instead of trying a double: "3000000000" as a 32-bit value was understood and
        // simply does not fit.
        case IntegerText::OutOfRange:
            engine::Log::Error(std::string(what) + ": value out of range");
            return 0;
        case IntegerText::NotInteger: break;
    }
    // Text such as "2.5" or "1e3" gets this far and yields 2 and 1000.
    auto number = ParseNumber(text);
    if (!number) {
        engine::Log::Error(std::string(what) + ": '" + std::string(text) + "' is not a number");
        return 0;
    }
    return ToInteger<Int>(*number, what);
}

// Makes the file's folder when it is missing; false (and an error line) when that fails, e.g.
// because part of the path is a file.
bool EnsureParentFolder(const fs::path& path, bool logCreation) {
    auto folder = path.parent_path();
    std::error_code error;
    // A bare file name has no parent folder, so there is nothing to create. An error from
    // is_directory needs no handling, because create_directories sets the code anew.
    if (folder.empty() || fs::is_directory(folder, error)) return true;
    fs::create_directories(folder, error);
    if (error) {
        engine::Log::Error("CreateDirectory " + folder.string() + ": " + error.message());
        return false;
    }
    if (logCreation) engine::Log::Info("CreateDirectory DirectoryName:" + folder.string());
    return true;
}

}  // namespace

// The writable folder on mobile and the content folder elsewhere. The closing slash lets callers
// append a relative path directly.
std::string Util::DataPath() {
    const auto& folders = engine::Application::Folders();
    return (engine::Application::IsMobilePlatform() ? folders.persistentData : folders.content) + "/";
}

std::string Util::GetRelativePath() {
    if (engine::Application::IsMobilePlatform()) return "file:///" + DataPath();
    return "file://" + engine::Application::Folders().content + "/";
}

// On Android this is a URL into the package, where "!" separates the archive from the entry inside
// it, so std::filesystem and file streams cannot open it. The other platforms get a plain folder
// path.
std::string Util::AppContentPath() {
    const auto& folders = engine::Application::Folders();
    switch (engine::Application::GetPlatform()) {
        case engine::Platform::Android:
            // On a device the application data folder is the package archive itself.
            return "jar:file://" + (folders.androidPackage.empty() ? folders.applicationData : folders.androidPackage) +
                   "!/assets/";
        case engine::Platform::IOS: return folders.applicationData + "/Raw/";
        default: return folders.applicationData + "/";
    }
}

// The error_code overload does not throw, so a path that cannot be examined counts as no
// directory.
bool Util::HaveDirectory(std::string_view dir) {
    std::error_code error;
    return fs::is_directory(fs::path(dir), error);
}

// A missing folder is not an error for either call. Without `recursive` only an empty folder can
// go; one with content stays and gives an error line.
void Util::DeleteDirectory(std::string_view dir, bool recursive) {
    std::error_code error;
    if (recursive) {
        fs::remove_all(fs::path(dir), error);
    } else {
        fs::remove(fs::path(dir), error);
    }
    if (error) engine::Log::Error("DeleteDirectory " + std::string(dir) + ": " + error.message());
}

// A file that is already gone passes silently, because fs::remove reports that through its return
// value and not through the error code.
void Util::DeleteFile(std::string_view path) {
    std::error_code error;
    fs::remove(fs::path(path), error);
    if (error) engine::Log::Error("DeleteFile " + std::string(path) + ": " + error.message());
}

// Binary mode keeps line endings and zero bytes as they are on disk. An empty file and an
// unreadable one both return an empty string; only the error line tells them apart.
std::string Util::GetFileText(std::string_view path) {
    std::ifstream in{fs::path(path), std::ios::binary};
    if (!in) {
        engine::Log::Error("GetFileText: cannot read " + std::string(path));
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Util::WriteBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
    const fs::path target(path);
    if (!EnsureParentFolder(target, false)) {
        engine::Log::Error("WriteBytes: cannot write " + target.string());
        return;
    }
    // Truncation replaces the old content. A failed open, write or close leaves the stream in a
    // failed state, so the one test after close covers all three.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();  // small writes stay buffered: a full disk only shows here
    if (!out) engine::Log::Error("WriteBytes: cannot write " + target.string());
}

// Works like WriteBytes, but also logs when the parent folder had to be created. The text is
// written byte for byte, without line-ending conversion.
void Util::WriteText(std::string_view path, std::string_view text) {
    const fs::path target(path);
    if (!EnsureParentFolder(target, true)) {
        engine::Log::Error("WriteText: cannot write " + target.string());
    } else {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) engine::Log::Error("WriteText: cannot write " + target.string());
    }
    engine::Log::Info("WriiteBytes DirectoryName:" + target.string());
}

std::string Util::md5(std::string_view text) {
    return Md5Of([&](auto&& update) { update(text.data(), text.size()); });
}

// Opening, reading and hashing run inside CatchAll, which reports an exception as false plus its
// text. A failure therefore gives an error line and an empty string, and a partly read file never
// yields a digest.
std::string Util::md5file(std::string_view path) {
    std::string digest;
    std::string error;
    const bool ok = engine::CatchAll(
        [&] {
            std::ifstream in{fs::path(path), std::ios::binary};
            if (!in) throw std::runtime_error("Could not open file '" + std::string(path) + "'");
            digest = Md5Of([&](auto&& update) {
                std::array<char, 64 * 1024> buffer{};
                while (in) {
                    // The last read usually comes up short and puts the stream in a failed state,
                    // which ends the loop, but gcount still tells how much arrived. A file of
                    // 100000 bytes is fed as 65536 and then 34464.
                    in.read(buffer.data(), buffer.size());
                    if (in.gcount() > 0) update(buffer.data(), static_cast<std::size_t>(in.gcount()));
                }
                // The fail flag is also set at an ordinary end of file, so bad() is what marks a
                // real read error.
                if (in.bad()) throw std::runtime_error("read error in '" + std::string(path) + "'");
            });
        },
        error);
    if (ok) return digest;
    engine::Log::Error("md5file() fail, error:" + error);
    return {};
}

// Builds a random version 4 identifier from two 64-bit words. The generator is seeded once per
// thread, so threads share no generator state and need no lock.
std::string Util::GUID() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        auto word = generator();
        for (std::size_t b = 0; b < 8; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
    }
    // These masks keep the random low bits and overwrite the fixed ones: 0xab in byte 6 becomes
    // 0x4b, and 0xff in byte 8 becomes 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    auto hex = Hex(bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

// Returns what follows the last underscore: "a_b_12" gives "12". Text without an underscore comes
// back whole, and text ending in one gives an empty string.
std::string Util::Uid(std::string_view text) {
    auto last = text.rfind('_');
    return std::string(last == std::string_view::npos ? text : text.substr(last + 1));
}

// Milliseconds since the Unix epoch, rounded to the nearest one. It reads the system clock, so a
// clock adjustment can make a later call return a smaller number.
std::string Util::GetTimeString() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::round<std::chrono::milliseconds>(now).count());
}

std::int32_t Util::Int(double value) { return ToInteger<std::int32_t>(value, "Int"); }
std::int64_t Util::Long(double value) { return ToInteger<std::int64_t>(value, "Long"); }

std::int32_t Util::Int(std::string_view text) { return TextToInteger<std::int32_t>(text, "Int"); }
std::int64_t Util::Long(std::string_view text) { return TextToInteger<std::int64_t>(text, "Long"); }

float Util::Float(double value) {
    const double single = static_cast<float>(value);
    return static_cast<float>(RoundHalfEven(single * 100.0) / 100.0);
}

float Util::Float(std::string_view text) {
    auto number = ParseNumber(text);
    if (!number) {
        engine::Log::Error("Float: '" + std::string(text) + "' is not a number");
        return 0.0f;
    }
    return Float(*number);
}

int Util::RandomInt(int min, int max) { return engine::Random::Range(min, max); }
float Util::Random(float min, float max) { return engine::Random::Range(min, max); }

engine::Color Util::HexToColor(std::string_view text) {
    // The accepted form is "^#?(?:[0-9a-fA-F]{3,4}){1,2}$": 3, 4, 6, 7 or 8 hex digits.
    std::string_view body = text;
    if (!body.empty() && body.front() == '#') body.remove_prefix(1);
    const bool allHex = std::all_of(body.begin(), body.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    const auto size = body.size();
    // Five digits, an empty text or any other character give white without an error line. Past
    // this test the digits are known to be hex, so stoi below cannot throw.
    if (!allHex || !(size == 3 || size == 4 || (size >= 6 && size <= 8))) return engine::Color::white;
    std::string digits(body);
    // Short forms ("f80", "f80c") stand for each digit doubled; their alpha is ignored too.
    if (digits.size() <= 4) {
        std::string doubled;
        // Taking three digits drops the short form's alpha: "f80c" becomes "ff8800", which is 255,
        // 136, 0.
        for (char c : digits.substr(0, 3)) doubled += std::string(2, c);
        digits = doubled;
    }
    auto pair = [&](std::size_t at) {
        return static_cast<std::uint8_t>(std::stoi(digits.substr(at, 2), nullptr, 16));
    };
    // Alpha is fixed at 255, so digits after the sixth have no effect.
    const engine::Color32 bytes(pair(0), pair(2), pair(4), 255);
    return bytes.ToColor();
}

// Null passes through, both for a missing object and for a path that is not found, so lookups can
// be chained without tests in between.
engine::SceneObject* Util::Child(engine::SceneObject* object, std::string_view path) {
    if (!object) return nullptr;
    auto* found = object->GetTransform().Find(path);
    return found ? &found->GetSceneObject() : nullptr;
}

// The path starts at the parent, which makes the object's siblings reachable. An object without a
// parent has no peers and gives null.
engine::SceneObject* Util::Peer(engine::SceneObject* object, std::string_view path) {
    if (!object || !object->GetTransform().Parent()) return nullptr;
    return Child(&object->GetTransform().Parent()->GetSceneObject(), path);
}

// Hands the children's objects to engine::Destroy from last to first; the transform's own object
// is kept.
void Util::ClearChild(engine::Transform* transform) {
    if (!transform) return;
    const auto children = transform->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy((*it)->GetSceneObject());
}

void Util::Enable(engine::Behaviour* behaviour, bool enabled) {
    if (behaviour) behaviour->SetEnabled(enabled);
}

engine::Font* Util::GetBuildInFont() { return engine::GetBuiltinFont(); }

bool Util::IsMobile() { return engine::Application::IsMobilePlatform(); }
bool Util::IsAndroid() { return engine::Application::GetPlatform() == engine::Platform::Android; }
bool Util::IsIOS() { return engine::Application::GetPlatform() == engine::Platform::IOS; }
bool Util::IsEditor() { return engine::Application::IsEditor(); }

void Util::Log(std::string_view text) { engine::Log::Info(text); }
void Util::Log(std::string_view text, std::string_view colour) {
    engine::Log::Info("<color=" + std::string(colour) + ">" + std::string(text) + "</color>");
}
void Util::LogWarning(std::string_view text) { engine::Log::Warning(text); }
void Util::LogError(std::string_view text) { engine::Log::Error(text); }

// Hands out the same map by reference on each call, so entries remain visible to later callers
// until someone clears them.
std::map<std::string, std::string>& Util::EventParameters() {
    static std::map<std::string, std::string> parameters;
    return parameters;
}

void Util::DrawRay(const engine::Vector3& start, const engine::Vector3& direction, const engine::Color& colour,
                   float duration) {
    engine::DebugLines::DrawRay(start, direction, colour, duration);
}

void Util::DrawLine(const engine::Vector3& start, const engine::Vector3& end, const engine::Color& colour, float duration) {
    engine::DebugLines::DrawLine(start, end, colour, duration);
}

}  // namespace hub
