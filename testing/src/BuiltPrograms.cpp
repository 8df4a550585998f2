/*
 * Builds paths to the project's programs from $SCRIVOLA_BIN_DIR, or the current folder.
 */
#include "testing/BuiltPrograms.h"

#include <cstdlib>

namespace testsupport {

std::string BuiltProgram(std::string_view name) {
    const char* folder = std::getenv("SCRIVOLA_BIN_DIR");
    return std::string(folder != nullptr ? folder : ".") + "/" + std::string(name);
}

}  // namespace testsupport
