// Stack-trace texts handed to the exception reporting, and single frames under both patterns.
#include "fuzz/FuzzInput.hpp"
#include "nativebridge/ExceptionParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    // Built on the first run and kept for the later ones, so inputs do not each pay for
    // constructing a parser.
    static const hub::ExceptionParser parser;
    const auto text = hub::fuzz::AsText(data, size);
    for (const auto& frame : parser.ParseStackTraceString(text)) {
        // The size test comes first, so a frame without exactly four entries fails before either
        // key is looked up.
        hub::fuzz::Require(frame.size() == 4 && !frame.at("class").empty() && !frame.at("method").empty(),
                           "every frame has a class and a method");
    }
    (void)parser.ParseFrameString(hub::ExceptionParser::FrameWithFilePattern(), text);
    (void)parser.ParseFrameString(hub::ExceptionParser::FrameWithoutFilePattern(), text);
    return 0;
}
