// The kill test's child: starts the store on a data folder the way the app does (DataManager
// loads the user record, or creates and saves a fresh one), checks what it loaded, then saves
// record after record until it is killed. After each save has returned (the store flushed)
// it writes the record's number as one line to stdout, so the parent knows the last save that
// is certainly on disk.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tests/reliability/StoreScene.h"

namespace {
int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "glyphie-store-child: %s\n", why.c_str());
    return code;
}

bool Ack(int n) {
    const std::string line = std::to_string(n) + "\n";
    return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail(2, "usage: glyphie-store-child DATA_DIR");
    Log::SetStderr(false);
    auto engine = StoreScene::Boot(argv[1]);
    if (!engine) return Fail(3, "the store scene did not start");
    // The store's and the record's loaders log an error for anything they set aside.
    for (const LogLine& line : Log::MemorySince(0))
        if (line.level == LogLevel::Error) return Fail(4, "at start-up: " + line.text);
    DataUser* user = StoreScene::User();
    DataSaveUser* record = user ? user->DataSave() : nullptr;
    if (!record) return Fail(4, "no user record after start-up");
    if (!StoreScene::Whole(*record))
        return Fail(4, "the loaded record is not a whole record (medal " +
                           std::to_string(record->medal) + ")");
    for (int n = record->medal + 1;; ++n) {
        StoreScene::Apply(*record, n);
        user->SaveData();
        if (engine->store().Dirty()) return Fail(5, "a save did not reach the disk");
        if (!Ack(n)) return Fail(6, "the parent went away");
        Log::ClearMemory();
    }
}
