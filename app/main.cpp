/*
 * Turns the command line into options, then hands control to one runner whose result becomes the
 * exit code. Bad arguments exit with 2, and help exits with 0 before logging or the test kit is
 * set up.
 */
#include <cstdio>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "app/lib/AppRunner.h"
#include "platform/Log.h"
#if GLYPHIE_TESTKIT
#include "testkit/FlowRunner.h"
#include "testkit/Monkey.h"
#include "testkit/TestKit.h"
#endif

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
#if GLYPHIE_TESTKIT
    TestKit::Install();
    // A flow is checked first, so it wins when monkey is set too.
    if (!options->flow.empty()) {
        FlowRunner runner(*options);
        return runner.RunFile(options->flow);
    }
    if (options->monkey) return Monkey(*options).Run();
#else
    // Refused with an error, so that a test run cannot silently start the normal app instead.
    if (!options->flow.empty() || options->monkey) {
        std::fprintf(stderr, "glyphie: this build has no flow runner\n");
        return 2;
    }
#endif
    return AppRunner::Run(*options);
}
