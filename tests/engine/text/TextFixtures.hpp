#pragma once

#include "engine/text/Font.hpp"
#include "engine/text/TextGenerator.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hub::test {

inline constexpr const char* kDejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::byte> ReadBytes(const char* path);

// Settings for a rectangle of the given size, origin at its bottom left.
engine::TextGenerationSettings Box(float width, float height, int fontSize = 20);

// The text of each laid-out line, trailing spaces and line feeds dropped.
std::vector<std::string> LineTexts(const engine::TextGenerator& generator, std::string_view text);

// Width of `text` on one line, plus half a pixel so that it just fits.
float WidthOf(std::string_view text, int fontSize = 20);

}  // namespace hub::test
