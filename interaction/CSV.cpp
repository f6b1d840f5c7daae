/*
 * Splits CSV text in one pass, one character at a time. Run collects characters into field_,
 * closes fields into row_ and rows into rows_, while Quoted takes over whenever inQuotes_ is set.
 * The state lives in a Decoder made fresh for each call, so nothing carries over between texts.
 */
#include "interaction/CSV.hpp"

namespace hub {

namespace {

class Decoder {
public:
    // Single use: the result is moved out of rows_ at the end.
    std::vector<CSV::Row> Run(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inQuotes_) {
                Quoted(text, i);
            } else if (c == '\r') {
                if (!field_.empty() || atFieldStart_) EndField();
                rows_.push_back(std::move(row_));
                row_.clear();
                // Skips the line feed of a pair; otherwise it would become the first character of
                // the next row.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                atFieldStart_ = true;
            } else if (c == '"' && atFieldStart_) {
                // A quote opens quoting only at a field's start; in a"b it is kept as text.
                inQuotes_ = true;
            } else if (c == ',') {
                EndField();
                atFieldStart_ = true;
            } else {
                field_ += c;
                atFieldStart_ = false;
            }
        }
        if (!field_.empty()) {
            EndField();
        } else if (atFieldStart_ && !row_.empty()) {
            EndField();
        }
        if (!row_.empty()) rows_.push_back(std::move(row_));
        return std::move(rows_);
    }

private:
    // Takes i by reference to step over the second quote of a doubled pair: "a""b" in quotes
    // yields a"b.
    void Quoted(std::string_view text, std::size_t& i) {
        if (text[i] != '"') {
            field_ += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            field_ += '"';
            ++i;
        } else {
            inQuotes_ = false;
        }
    }
    void EndField() {
        row_.push_back(std::move(field_));
        field_.clear();
    }

    std::vector<CSV::Row> rows_;
    CSV::Row row_;
    std::string field_;
    bool atFieldStart_ = true;
    bool inQuotes_ = false;
};

}  // namespace

std::vector<CSV::Row> CSV::Decode(std::string_view text) { return Decoder().Run(text); }

std::optional<std::vector<CSV::Row>> CSV::Decode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // The explicit view picks the other overload; a plain std::string converts to either parameter
    // type.
    return Decode(std::string_view(*text));
}

}  // namespace hub
