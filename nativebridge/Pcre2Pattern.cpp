/*
 * Compiles a pattern once, then searches texts with it and keeps the last result for lookups by
 * group name. Compile returns an object only when the code, the match data and the limited match
 * context all exist, so Search and Group use them without null tests. Each Search overwrites the
 * stored subject and match data, so groups must be read before the next Search.
 */
#include "nativebridge/Pcre2Pattern.hpp"

namespace hub {

namespace {

struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

// A negative length means PCRE2 has no text for the code or the buffer is too small; the bare
// number is reported then.
std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? "PCRE2 error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace

std::unique_ptr<Pcre2Pattern> Pcre2Pattern::Compile(std::string_view pattern, std::string& error) {
    std::unique_ptr<pcre2_compile_context, CompileContextFree> compileContext(pcre2_compile_context_create(nullptr));
    if (!compileContext) {
        error = "out of memory";
        return nullptr;
    }
    // The newline convention is fixed at compile time, so it must be set before pcre2_compile
    // runs.
    pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<Pcre2Pattern> compiled(new Pcre2Pattern());
    compiled->code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &errorCode,
                                        &errorOffset, compileContext.get()));
    if (!compiled->code_) {
        error = ErrorText(errorCode) + " at offset " + std::to_string(errorOffset);
        return nullptr;
    }
    compiled->matchData_.reset(pcre2_match_data_create_from_pattern(compiled->code_.get(), nullptr));
    compiled->context_.reset(pcre2_match_context_create(nullptr));
    if (!compiled->matchData_ || !compiled->context_) {
        error = "out of memory";
        return nullptr;
    }
    pcre2_set_match_limit(compiled->context_.get(), kMatchLimit);
    pcre2_set_depth_limit(compiled->context_.get(), kDepthLimit);
    return compiled;
}

bool Pcre2Pattern::Search(std::string_view text) {
    // The match data holds offsets, so the text is copied for Group to cut from after the caller's
    // view is gone.
    subject_.assign(text);
    const int result = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), 0, 0,
                                   matchData_.get(), context_.get());
    limitHit_ = result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT;
    // Success returns the highest matched group number plus one, so a match without groups gives
    // 1; negative results are no match or an error.
    matched_ = result > 0;
    return matched_;
}

std::optional<std::string> Pcre2Pattern::Group(std::string_view name) const {
    if (!matched_) return std::nullopt;
    // The name lookup needs a terminating zero, which a string_view does not promise.
    const std::string key(name);
    const int number = pcre2_substring_number_from_name(code_.get(), reinterpret_cast<PCRE2_SPTR>(key.c_str()));
    if (number < 0) return std::nullopt;
    if (static_cast<std::uint32_t>(number) >= pcre2_get_ovector_count(matchData_.get())) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_.get());
    // Group n has its start at 2n and its end at 2n+1, so group 2 uses entries 4 and 5. An unset
    // start means the group took no part, unlike an empty match, which gives "".
    const auto begin = ovector[2 * number];
    if (begin == PCRE2_UNSET) return std::nullopt;
    return subject_.substr(begin, ovector[2 * number + 1] - begin);
}

}  // namespace hub
