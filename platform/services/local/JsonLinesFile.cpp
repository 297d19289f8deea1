/*
 * Opens, appends and closes the file for each record, so no handle stays open between calls and
 * the line is handed over before the call returns.
 */
#include "platform/services/local/JsonLinesFile.h"

#include <cstdio>

#include "platform/Log.h"

bool JsonLinesFile::Append(const nlohmann::ordered_json& record) {
    const std::string line = record.dump() + "\n";
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Buffered bytes may not be written until the close, so a failed close counts as a failed
    // append.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok && !warned_) {
        warned_ = true;
        Log::Error("Cannot append to " + path_);
    }
    return ok;
}
