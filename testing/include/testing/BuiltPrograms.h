#pragma once
// Where the tests find the project's own programs.
#include <string>
#include <string_view>

namespace testsupport {

// NAME in the build's program folder, $SCRIVOLA_BIN_DIR (the current folder
// when it is not set).
std::string BuiltProgram(std::string_view name);

}  // namespace testsupport
