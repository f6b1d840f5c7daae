#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hub {

// A compiled PCRE2 pattern with named groups, matched byte-wise with "." stopping at CR and LF.
// Every match runs under a match limit and a depth limit, so a hostile line costs a bounded
// amount of work; hitting a limit counts as no match.
class Pcre2Pattern {
public:
    static constexpr std::uint32_t kMatchLimit = 1'000'000;
    static constexpr std::uint32_t kDepthLimit = 10'000;

    // Null, with the reason in `error`, for a pattern PCRE2 cannot read.
    static std::unique_ptr<Pcre2Pattern> Compile(std::string_view pattern, std::string& error);

    // A group of the last successful Search, or nothing when it did not take part.
    std::optional<std::string> Group(std::string_view name) const;
    // The first match in text; false when there is none (or a limit was hit).
    bool Search(std::string_view text);
    bool LimitHit() const { return limitHit_; }

private:
    struct CodeFree {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct MatchDataFree {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };
    struct MatchContextFree {
        void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
    };

    Pcre2Pattern() = default;

    std::unique_ptr<pcre2_code, CodeFree> code_;
    std::unique_ptr<pcre2_match_data, MatchDataFree> matchData_;
    std::unique_ptr<pcre2_match_context, MatchContextFree> context_;
    std::string subject_;
    bool matched_ = false;
    bool limitHit_ = false;
};

}  // namespace hub
