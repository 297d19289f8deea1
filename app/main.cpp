#include <cstdio>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "app/lib/AppRunner.h"
#include "app/lib/flow/FlowKnobs.h"
#include "app/lib/FlowRunner.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = CommandLine::Parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "glyphie: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    Log::SetVerbose(options->verbose);
    if (!options->flow.empty()) {
        FlowKnobs::RegisterAll();
        FlowRunner runner(*options);
        return runner.RunFile(options->flow);
    }
    return AppRunner::Run(*options);
}
