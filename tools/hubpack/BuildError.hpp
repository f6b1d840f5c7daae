#pragma once

#include <stdexcept>
#include <string>

namespace hub {

// A content problem that stops a build; the message names the file and, where there is one,
// the field. The tool prints it and leaves nothing half-written.
class BuildError : public std::runtime_error {
public:
    explicit BuildError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hub
