/*
 * Answers --version and --help first, needing no home directory or office servers. Otherwise it
 * sets up the home directory, the automation servers and the render-ahead hook, then runs the
 * converter.
 */
#include "ConversionLoop.h"
#include "Converter.h"
#include "Usage.h"
#include "office/AutomationServers.h"
#include "office/RenderAhead.h"
#include "platform/XdgDirectories.h"

int main(int argc, char** argv) {
    if (const int status = scrivola::AnswerInformationRequest(argc, argv); status >= 0) {
        return status;
    }
    platform::RequireHomeDirectory();
    office::RegisterAutomationServers();
    scrivola::SetRenderAheadHook(&office::RenderAhead);
    return scrivola::RunConverter(argc, argv);
}
