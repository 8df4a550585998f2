// folivoprint: the virtual printer "Folivo Converter and Creator".
#include <string>
#include <vector>

#include "PrinterCommand.h"
#include "platform/Termination.h"

int main(int argc, char** argv) {
    // Ended from outside (the converter ends its job), the job's unfinished
    // files are removed and Ghostscript is ended with it.
    platform::InstallTerminationHandlers();
    const int status = folivo::RunFolivoprint(std::vector<std::string>(argv + 1, argv + argc));
    const int signal = platform::TerminationSignal();
    return signal != 0 ? 128 + signal : status;
}
