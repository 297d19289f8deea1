// Saving the user record as the app does it (the record into the store, the store's text into
// its change log in one synced write, and every so often the log's text into the store's file
// through its spare) against SQLite committing one row of the same size in WAL mode with full
// sync (its fastest mode that keeps every commit once it returns), in the same folder, turn
// about. Enough saves that the log fills a few times, so its rewrites of the file are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "content/DataUser.h"
#include "framework/DataManager.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#ifdef GLYPHIE_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace {

using WallClock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void BM_SaveUserRecord_vsSqlite(benchmark::State& state) {
#ifndef GLYPHIE_HAVE_SQLITE
    state.SkipWithError("built without SQLite (libsqlite3-dev)");
    for (auto _ : state) {
    }
#else
    Log::SetStderr(false);
    // On the disk of the build folder, as the user's data folder would be.
    std::filesystem::path dir =
        std::filesystem::path(GLYPHIE_BINARY_DIR) / ("save-bench-" + std::to_string(::getpid()));
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder{dir};
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    {
        AppOptions o;
        o.headless = true;
        o.dataDir = (dir / "data").string();
        o.content = GLYPHIE_SOURCE_DIR "/assets";
        App app(o);
        std::string error;
        if (!app.Start(&error)) {
            state.SkipWithError(("the app did not start: " + error).c_str());
            return;
        }
        app.RunFrames(3);  // the managers have made and stored the user record
        DataUser* user = DataUser::Current();
        if (!user || !user->DataSave()) {
            state.SkipWithError("no user record");
            return;
        }
        const std::string stored = app.engine().store().GetString("DataUser", "");

        sqlite3* db = nullptr;
        const std::string dbPath = (dir / "reference.sqlite").string();
        if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "PRAGMA synchronous=FULL;"
                         "CREATE TABLE IF NOT EXISTS record(id INTEGER PRIMARY KEY, value TEXT);",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("sqlite could not open its database");
            sqlite3_close(db);
            return;
        }
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO record(value) VALUES(?1)", -1, &insert, nullptr);

        std::vector<double> ours, reference;
        for (auto _ : state) {
            const auto t0 = WallClock::now();
            user->SaveProgress(1);  // one medal more, stored with its sync
            const auto t1 = WallClock::now();
            // Autocommit: one transaction, appended to the log and the log synced.
            sqlite3_bind_text(insert, 1, stored.data(), static_cast<int>(stored.size()),
                              SQLITE_STATIC);
            const int rc = sqlite3_step(insert);
            sqlite3_reset(insert);
            const auto t2 = WallClock::now();
            if (rc != SQLITE_DONE) {
                state.SkipWithError("sqlite could not commit");
                break;
            }
            ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            reference.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.counters["ours_ms"] = Median(ours);
        state.counters["sqlite_ms"] = Median(reference);
        state.counters["ratio"] = Median(ours) / std::max(1e-9, Median(reference));
        state.counters["ours_mean_ms"] = Mean(ours);
        state.counters["sqlite_mean_ms"] = Mean(reference);
        state.counters["record_bytes"] = static_cast<double>(stored.size());
        app.Quit();
    }
    // Closed, the store has written its log's text into the file.
    const auto bytes = Files::ReadAllBytes((dir / "data" / "prefs.json").string());
    state.counters["store_bytes"] = bytes ? static_cast<double>(bytes->size()) : 0;
#endif
}
BENCHMARK(BM_SaveUserRecord_vsSqlite)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
