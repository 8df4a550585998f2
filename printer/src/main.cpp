// folivoprint: the virtual printer "Folivo Converter and Creator".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PrinterCommand.h"
#include "platform/Termination.h"
#include "platform/XdgDirectories.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("folivoprint %s\n", SCRIVOLA_VERSION);
        return 0;
    }
    platform::RequireHomeDirectory();
    // Ended from outside (the converter ends its job), the job's unfinished
    // files are removed and Ghostscript is ended with it.
    platform::InstallTerminationHandlers();
    const int status = folivo::RunFolivoprint(std::vector<std::string>(argv + 1, argv + argc));
    const int signal = platform::TerminationSignal();
    return signal != 0 ? 128 + signal : status;
}
