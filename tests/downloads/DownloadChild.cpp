// The app in "Story" fetching clips until the download test kills it.
//
//   glyphie-download-child DATA_DIR URL ROUTE CLIP[,CLIP...] [FILE_SIZE_LIMIT]
//
// ROUTE single starts the first clip as a child would (the single-clip routine, and the
// prefetch pass it may start); prefetch and full run that pass over the listed clips. With a
// limit, a write that reaches it SIGKILLs the process there, half-way through the file.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "tests/downloads/StoryWorld.h"

namespace {
void KillSelf(int) {
    ::kill(::getpid(), SIGKILL);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s DATA_DIR URL ROUTE CLIP[,CLIP...] [LIMIT]\n", argv[0]);
        return 2;
    }
    const std::string dataDir = argv[1], url = argv[2], route = argv[3];
    std::vector<int> clips;
    std::stringstream list(argv[4]);
    for (std::string n; std::getline(list, n, ',');) clips.push_back(std::atoi(n.c_str()));
    const long limit = argc > 5 ? std::atol(argv[5]) : 0;
    if (clips.empty()) return 2;

    Log::SetStderr(false);
    StoryWorld world;
    std::string error;
    if (!world.Launch(dataDir, url, 1, &error)) {
        std::fprintf(stderr, "child: %s\n", error.c_str());
        return 2;
    }
    // Only the clips' writes are to meet the limit.
    Log::SetFile("");
    if (limit > 0) {
        rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        std::signal(SIGXFSZ, KillSelf);
        rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
    }
    VideoManager* vm = world.vm();
    if (route == "single")
        vm->PlayVideoLevel(clips.front());
    else if (route == "prefetch")
        vm->StartRequestData(world.Records(clips));
    else if (route == "full")
        vm->StartDownloadFullVideo(world.Records(clips));
    else
        return 2;
    std::printf("child: started\n");
    std::fflush(stdout);
    // Frames with a transfer in flight take 1/60 s of wall time: about a minute at most.
    for (int i = 0; i < 3600; ++i) world.engine().Step();
    std::printf("child: not killed\n");
    return 3;
}
