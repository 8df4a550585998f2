#include "ConversionLoop.h"
#include "Converter.h"
#include "office/AutomationServers.h"
#include "office/RenderAhead.h"

int main(int argc, char** argv) {
    office::RegisterAutomationServers();
    scrivola::SetRenderAheadHook(&office::RenderAhead);
    return scrivola::RunConverter(argc, argv);
}
