#include "interaction/CSV.hpp"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<hub::CSV::Row>;

TEST(CSVDecode, RowsEndAtCarriageReturnsAndQuotedFieldsKeepWhatTheyHold) {
    struct Case {
        const char* text;
        Rows rows;
    };
    const Case cases[] = {
        {"a,b,c\r\nd,e", {{"a", "b", "c"}, {"d", "e"}}},
        {"a,,c", {{"a", "", "c"}}},
        {"a,b,", {{"a", "b", ""}}},
        {"\"x,\r\n\"\"y\"\"\",z", {{"x,\r\n\"y\"", "z"}}},
        {"a\r\r\nb", {{"a"}, {""}, {"b"}}},
        {"a\nb,c\nd", {{"a\nb", "c\nd"}}},    // bare line feeds end no row
        {"ab\"c\",d", {{"ab\"c\"", "d"}}},    // a quote inside a field is plain text
        {"a\rb\r", {{"a"}, {"b"}}},          // a carriage return alone ends the row too
        {"", {}},
        {",", {{"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hub::CSV::Decode(std::string_view(c.text)), c.rows);
    }
    EXPECT_FALSE(hub::CSV::Decode(std::optional<std::string>()).has_value());
}

}  // namespace
