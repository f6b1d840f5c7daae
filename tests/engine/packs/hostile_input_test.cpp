/*
 * Feeds decoders and the pack loader data that is damaged, oversized or of the wrong type, and
 * checks that such loads fail with a stated reason. The image tests build small PNG and TGA files
 * whose headers claim far more than they hold. The pack test patches the sizes in an archive after
 * it is built. Tables drive most checks, with rows that pair an input with a part of the expected
 * message. A few inputs that must load guard against checks that refuse too much.
 */
#include "engine/core/Log.hpp"
#include "engine/packs/AssetDecoders.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/packs/FolderManifest.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/packs/TextureAtlas.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include <zlib.h>

namespace hub::test {
namespace {

// Reads two digits per byte, so "89" gives 137. A single digit left at the end is dropped, because
// the loop needs a full pair.
std::vector<std::byte> FromHex(std::string_view hex) {
    std::vector<std::byte> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::byte>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// A 16 x 16 PNG cut short after 73 bytes, with a damaged IHDR checksum: the decoder fails on
// it without giving any reason.
const std::string_view kReasonlessPng =
    "89504e470d0a1a0a0000000d494844520000001000000010080600000082f3ff61a10000304944415478da6360a036f8"
    "f5ebc37f7c9822cd780d215633564348d58c61c8a801c3c200";

// 39 bytes that read as an uncompressed 24-bit TGA of 36880 x 4112 pixels.
std::vector<std::byte> HugeTga() {
    auto bytes = FromHex("000002000000000000000000109010101800");
    bytes.resize(39, std::byte{0x7f});
    return bytes;
}

// A 4 x 4 PNG whose IDAT chunk claims 2 GiB in a 70-byte file.
std::vector<std::byte> PngClaimingAHugeChunk() {
    auto bytes = FromHex("89504e470d0a1a0a0000000d49484452000000040000000408060000"
                         "00a9f19e7e80000000494441547801");
    // Zeros fill up the 43 bytes given above. The signature takes 8 bytes, the IHDR chunk 25 and
    // the length and type of the IDAT chunk 8, which leaves 70 - 41 = 29 for its data, the number
    // the test below expects in the message.
    bytes.resize(70, std::byte{0});
    return bytes;
}

// Writes one PNG chunk: length, type, data and checksum. The length counts the data alone, while
// the CRC covers type and data, which is why both are joined in one buffer first.
void AppendChunk(std::vector<std::byte>& png, std::string_view type, const std::vector<unsigned char>& data) {
    auto put32 = [&](std::uint32_t v) {
        // Most significant byte first, as PNG stores numbers: 13 becomes 00 00 00 0d.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::byte>(v >> shift));
    };
    put32(static_cast<std::uint32_t>(data.size()));
    std::vector<unsigned char> typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    for (auto c : typed) png.push_back(static_cast<std::byte>(c));
    put32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A 1 x 1 PNG whose image data inflates to 10 MB: a few kilobytes that the decoder would
// inflate in full before finding that they do not fit the image.
std::vector<std::byte> PngBomb() {
    std::vector<unsigned char> zeros(10u << 20, 0);
    // compressBound gives room for the worst case. compress2 then sets packedSize to the length
    // really used, and the buffer is cut to it so that no unused bytes end up in the chunk.
    std::vector<unsigned char> packed(compressBound(static_cast<uLong>(zeros.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()), 9);
    packed.resize(packedSize);
    std::vector<std::byte> png = FromHex("89504e470d0a1a0a");
    AppendChunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

// Sets the decode limits for one scope. They are static, so the old ones are saved before the new
// ones are set, and the destructor puts them back however the scope ends.
class DecodeLimitsScope {
public:
    explicit DecodeLimitsScope(const engine::Texture::DecodeLimits& limits) : saved_(engine::Texture::GetDecodeLimits()) {
        engine::Texture::SetDecodeLimits(limits);
    }
    ~DecodeLimitsScope() { engine::Texture::SetDecodeLimits(saved_); }

private:
    engine::Texture::DecodeLimits saved_;
};

TEST(TextureDecoding, AFailureTheDecoderGivesNoReasonForIsStillAnError) {
    // The decoder keeps its last reason per thread: a fresh thread has none yet.
    bool loaded = true;
    std::string error;
    int width = 0;
    // join() comes before the results are read, since the thread writes them through references.
    // loaded starts as true, so the test cannot pass without the call.
    std::thread([&] {
        engine::Texture texture("t", 2, 2);
        loaded = texture.LoadImage(FromHex(kReasonlessPng), &error);
        width = texture.Width();
    }).join();
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("not a decodable image"), std::string::npos) << error;
    EXPECT_EQ(width, 2) << "the texture stays as it was";
}

TEST(TextureDecoding, ImagesBeyondTheLimitsOrInFormatsNotReadAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::vector<std::byte> image;
        engine::Texture::DecodeLimits limits;
        const char* error;  // null: loads
    };
    const auto png = AsBytes(GradientPng(4, 3));
    // Limits are width, height and pixel count. The 4 x 3 image has 12 pixels, so a budget of 11
    // refuses it, while {4, 3, 12} lets it in: a value equal to its limit passes.
    const Case cases[] = {
        {"a tiny file claiming 36880 x 4112", HugeTga(), {}, "36880 x 4112 pixels, more than the 8192 x 8192"},
        {"wider than allowed", png, {3, 100, 1000}, "4 x 3 pixels, more than the 3 x 100"},
        {"taller than allowed", png, {100, 2, 1000}, "4 x 3 pixels"},
        {"beyond the pixel budget", png, {100, 100, 11}, "(and 11 pixels)"},
        {"a chunk claiming 2 GiB", PngClaimingAHugeChunk(), {}, "a PNG chunk claims 2147483648 bytes where 29 are left"},
        {"image data inflating far beyond the image", PngBomb(), {}, "inflates to more than the 65546 bytes a 1 x 1 image"},
        {"a 16-bit PNM header, which the decoder overruns", AsBytes("P6\r336\r36\r336\r333"), {},
         "PNM images are not read (PNG, JPEG, BMP, TGA and GIF are)"},
        {"exactly at the limits", png, {4, 3, 12}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeLimitsScope scope(c.limits);
        engine::Texture texture("t", 2, 2);
        std::string error;
        const bool loaded = texture.LoadImage(c.image, &error);
        if (!c.error) {
            EXPECT_TRUE(loaded) << error;
            EXPECT_EQ(texture.Width(), 4);
            // Also shows the row order: row 2 is the top one of three, and a flipped image would
            // give green 0 here instead of 20.
            EXPECT_EQ(texture.GetPixel(1, 2), engine::Color32(10, 20, 200, 255));
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(texture.Width(), 2);
    }
}

// Writes `size` as the uncompressed size of `entry` in both its local and its central header.
void ClaimSize(std::vector<std::byte>& zip, std::string_view entry, std::uint32_t size) {
    // Zip numbers are little-endian: the name length of "assets/big.txt" is stored as 0e 00 and
    // read as 14.
    auto u16 = [&](std::size_t at) { return std::to_integer<unsigned>(zip[at]) | std::to_integer<unsigned>(zip[at + 1]) << 8; };
    auto put32 = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<std::byte>(size >> (8 * i));
    };
    const std::string text = AsString(zip);
    int patched = 0;
    // The fixed part of a central header is 46 bytes, more than that of a local one, so this bound
    // keeps the reads below inside the archive.
    for (std::size_t at = 0; at + 46 < text.size(); ++at) {
        // In a local header the uncompressed size is at 22, the name length at 26 and the name at
        // 30. Comparing the length too keeps out a longer name that starts the same.
        if (text.compare(at, 4, "PK\x03\x04") == 0 && text.compare(at + 30, entry.size(), entry) == 0 && u16(at + 26) == entry.size()) {
            put32(at + 22);
            ++patched;
        }
        // The central header holds the same fields at 24, 28 and 46.
        if (text.compare(at, 4, "PK\x01\x02") == 0 && text.compare(at + 46, entry.size(), entry) == 0 && u16(at + 28) == entry.size()) {
            put32(at + 24);
            ++patched;
        }
    }
    ASSERT_EQ(patched, 2);
}

class HostilePackTest : public PlayerFixture {
protected:
    // Packs go first with their assets, then what is left in the store, and the player last.
    void TearDown() override {
        engine::AssetPack::UnloadAllAssetPacks(true);
        engine::AssetStore::DestroyAll();
        PlayerFixture::TearDown();
    }
};

TEST_F(HostilePackTest, AnEntryClaimingMoreThanItHoldsFailsThatAssetOnly) {
    struct Case {
        std::uint32_t claim;
        const char* error;
    };
    // The first two claims exceed the limit of 67108864 bytes (64 MiB); 4294967294 is one below
    // the value that zip reserves to mark a 64-bit size. 100000 is within the limit, so that case
    // fails because the entry holds just 5 bytes.
    const Case cases[] = {
        {1500000000u, "declares 1500000000 bytes, more than the 67108864"},
        {4294967294u, "declares 4294967294 bytes"},
        {100000u, "damaged"},
    };
    engine::PackIndex index;
    index.name = "claims.kbnd";
    index.assets.push_back({"big", engine::asset_types::Text, "assets/big.txt", {}, {}, {0.5f, 0.5f}, 100.0f});
    index.assets.push_back({"small", engine::asset_types::Text, "assets/small.txt", {}, {}, {0.5f, 0.5f}, 100.0f});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claim);
        // Messages of an earlier case must not satisfy the check of this one.
        log.Clear();
        auto bytes = RawPack(index, {{"assets/big.txt", "hello"}, {"assets/small.txt", "fine"}});
        ClaimSize(bytes, "assets/big.txt", c.claim);
        std::string error;
        engine::AssetPack* pack = engine::AssetPack::LoadFromMemory(bytes, "claims.kbnd", &error);
        // The pack itself opens, since the false size comes into play when the asset is loaded.
        ASSERT_NE(pack, nullptr) << error;
        EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("big"), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.error)) << (log.Texts().empty() ? "" : log.Texts().front());
        ASSERT_NE(pack->LoadAsset<engine::TextAsset>("small"), nullptr);
        EXPECT_EQ(pack->LoadAsset<engine::TextAsset>("small")->Text(), "fine");
        pack->Unload(true);
    }
}

TEST(HostileDecoders, WrongTypesAndOutOfRangeNumbersAreFailedLoads) {
    struct Case {
        const char* name;
        const char* kind;  // "material", "mesh", "atlas" or "manifest"
        std::string json;
        const char* error;
    };
    // Two numbers would pass if they were narrowed first: 4294967298 is 2^32 + 2 and would become
    // vertex 2, and 4294967297 would become version 1. A float ends near 3.4e38, so 1e39 does not
    // fit. In the sprite row 3e38 fits a float, but y + height would not.
    const Case cases[] = {
        {"colour beyond a float", "material", R"({"colors":{"_Color":[1,1e39,0]}})", "colour \"_Color\""},
        {"float beyond a float", "material", R"({"floats":{"_Power":-1e300}})", "number \"_Power\""},
        {"shader of another type", "material", R"({"shader":7})", "\"shader\" is not a string"},
        {"vertex beyond a float", "mesh", R"({"vertices":[0,0,1e39]})", "\"vertices\""},
        {"triangle index beyond 32 bits", "mesh", R"({"vertices":[0,0,0, 1,0,0, 1,1,0],"triangles":[0,1,4294967298]})",
         "not an integer of 32 bits: 4294967298"},
        {"mesh nested too deep", "mesh", "{\"uv\":" + std::string(300, '[') + std::string(300, ']') + "}",
         "nested deeper than 256 levels"},
        {"sprite beyond any image", "atlas", R"(<TextureAtlas><s name="a" x="0" y="3e38" width="1" height="3e38"/></TextureAtlas>)",
         "sprite \"a\" lacks a numeric x, y, width or height (within +-1e9)"},
        {"manifest format of another type", "manifest", R"({"format":{"kbnd-manifest":1},"version":1,"packs":{}})",
         "\"format\" is not \"kbnd-manifest\""},
        {"manifest version beyond 32 bits", "manifest", R"({"format":"kbnd-manifest","version":4294967297,"packs":{}})",
         "\"version\" is missing or newer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        bool decoded = false;
        // Each kind has its own decoder. A misspelt kind would run none and leave error empty, so
        // the search for the message would fail.
        if (std::string_view(c.kind) == "material") decoded = engine::DecodeMaterial("m", c.json, {}, error) != nullptr;
        if (std::string_view(c.kind) == "mesh") decoded = engine::DecodeMesh("m", c.json, error) != nullptr;
        if (std::string_view(c.kind) == "atlas") decoded = engine::ParseTextureAtlas(c.json, 64, error).has_value();
        if (std::string_view(c.kind) == "manifest") decoded = engine::FolderManifest::Parse(c.json, error).has_value();
        EXPECT_FALSE(decoded);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(HostileDecoders, BracketsInsideStringsAreNoNesting) {
    // An escaped quote does not end the string either.
    const std::string shader = R"(UI\")" + std::string(300, '[') + std::string(300, '{');
    std::string error;
    // The 600 brackets lie inside the string, past an escaped quote. If the depth check took that
    // quote for the end of the string, it would count them and refuse the text at 256 levels.
    const auto material = engine::DecodeMaterial("m", R"({"shader":")" + shader + R"("})", {}, error);
    ASSERT_NE(material, nullptr) << error;
    EXPECT_EQ(material->Shader(), "UI\"" + std::string(300, '[') + std::string(300, '{'));
}

}  // namespace
}  // namespace hub::test
