// The console of a person running the app: the progress markers of normal play stay in the log
// file and reach stderr only with --verbose.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/lib/AppOptions.h"
#include "unit/util/TempDir.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as failed searches
// for its lines in the test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Start-up alone writes markers: the notification planner's weekend days, the services'
// ready line and the download passes' names.
struct FlowRun {
    // Holds stdout and stderr together, since the command ends in 2>&1.
    std::string console;
    std::string logFile;
    // Stays -1 when the pipe cannot be opened, so the tests' check for status 0 fails instead of
    // passing on empty output.
    int status = -1;
};

FlowRun RunFlow(const std::string& extra) {
    TempDir dir;
    {
        // The inner block closes the stream, which flushes the flow to disk before the child
        // process reads it.
        std::ofstream flow(dir / "start.yaml");
        flow
            << "- launch: {fresh: true}\n- wait: 8\n- assertLog: Cloud services are ready to use\n";
    }
    const std::string data = dir / "data";
    const std::string command = std::string(GLYPHIE_BINARY_DIR) + "/glyphie --headless " + extra +
                                " --flow " + (dir / "start.yaml") + " --data-dir " + data +
                                " --content " + GLYPHIE_SOURCE_DIR + "/assets 2>&1";
    FlowRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n = 0;
    // Reading to the end of the pipe keeps the child from blocking on a full pipe, and fread's
    // count keeps bytes that are not text intact.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.console.append(buffer.data(), n);
    // pclose waits for the child to end, so the log file read next is complete.
    run.status = pclose(pipe);
    run.logFile = ReadFile(data + "/glyphie.log");
    return run;
}

TEST(Console, ProgressMarkersNeedVerboseAndStayInTheLogFile) {
    const char* const markers[] = {"[error] Cloud services are ready to use\n",
                                   "[error] ===date: Saturday\n", "[error] down letter_f.mp4\n"};
    const FlowRun quiet = RunFlow("");
    ASSERT_EQ(quiet.status, 0) << quiet.console;
    EXPECT_NE(quiet.console.find("flow passed"), std::string::npos);
    EXPECT_EQ(quiet.console.find("[error]"), std::string::npos) << quiet.console;
    const FlowRun verbose = RunFlow("--verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.console;
    // The log searched is the quiet run's: its console had no "[error]" at all, so finding the
    // markers there shows they were held back from the console but still written.
    for (const char* line : markers) {
        EXPECT_NE(quiet.logFile.find(line), std::string::npos) << line;
        EXPECT_NE(verbose.console.find(line), std::string::npos) << line;
    }
}

TEST(Console, VerboseIsAnOptionOfTheCommandLine) {
    const char* plain[] = {"glyphie", "--headless"};
    const char* verbose[] = {"glyphie", "--verbose", "--headless"};
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(2, plain, &error)->verbose);
    EXPECT_TRUE(CommandLine::Parse(3, verbose, &error)->verbose);
    EXPECT_NE(std::string(CommandLine::Usage()).find("[--verbose]"), std::string::npos);
}

}  // namespace
