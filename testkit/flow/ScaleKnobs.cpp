// set: {scale: {levels: 1040, leaderboardRows: 10000}}
//   The next launch (and every one after it) loads a content with `levels` clips in the level
//   list and `leaderboardRows` authored rivals on the leaderboard, for the scaling benchmarks
//   and the flows that scroll a long list. The content is the pack's own, rewritten in a
//   folder of its own whose other entries link to the pack's files: records past the pack's
//   own clips repeat its letters (picture and sound) with a packaged clip each, so that every
//   added level plays without the network; its two ad placeholders stay where they are.
//   Rivals past the pack's own are numbered copies of its names, with fewer medals each.
//   `scale: {}` or `scale: off` goes back to the pack as it is.
// scrollTo: {path: PopupLevel/scroll, y: 0}
//   Puts a scroll view at a vertical position (1 the top, 0 the end) at rest, then runs a
//   frame: the far end of a long list without a thousand drags.
// assertAbsent: LevelItem_0
//   No object matches the path (in a long list, the entry has no row while out of view).
#include "testkit/flow/ScaleKnobs.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/ScrollRect.h"
#include "testkit/FlowRunner.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct ScaleState {
    std::string packDir;  // the pack the scaled folders are made from
    std::vector<std::string> made;
    ~ScaleState() {
        std::error_code ec;
        for (const auto& dir : made) fs::remove_all(dir, ec);
    }
};

ScaleState& State() {
    static ScaleState s;
    return s;
}

std::string ScaleVideos(Json& list, int levels) {
    std::vector<Json> lessons, packaged;
    for (const Json& r : list)
        if (r.value("index", -1) != -1) {
            lessons.push_back(r);
            if (!r.value("GlyphieClips", std::string()).empty()) packaged.push_back(r);
        }
    if (lessons.empty() || packaged.empty()) return "the pack has no packaged lesson to repeat";
    if (levels < static_cast<int>(lessons.size())) {
        // Fewer than the pack's own: its first `levels` lessons, placeholders among them kept.
        Json out = Json::array();
        for (const Json& r : list) {
            const int index = r.value("index", -1);
            if (index < levels) out.push_back(r);
        }
        list = out;
        return "";
    }
    for (int i = static_cast<int>(lessons.size()); i < levels; ++i) {
        Json r = lessons[static_cast<size_t>(i) % lessons.size()];
        const Json& clip = packaged[static_cast<size_t>(i) % packaged.size()];
        r["index"] = i;
        r["GlyphieClips"] = clip["GlyphieClips"];
        r["youtubeURL"] = "";
        list.push_back(r);
    }
    return "";
}

void ScaleRivals(Json& list, int rows) {
    if (list.empty() || rows == static_cast<int>(list.size())) return;
    if (rows < static_cast<int>(list.size())) {
        list.erase(list.begin() + rows, list.end());
        return;
    }
    const std::vector<Json> own(list.begin(), list.end());
    // Below the pack's last rival, falling towards 1 (never 0: a user with no medals is last).
    const long long last = std::max(1, own.back().value("medal", 1));
    const long long added = rows - static_cast<long long>(own.size());
    for (int i = static_cast<int>(own.size()); i < rows; ++i) {
        Json r = own[static_cast<size_t>(i) % own.size()];
        r["index"] = i;
        r["Name"] = r.value("Name", std::string("Rival")) + " " + std::to_string(i / own.size());
        r["medal"] = std::max(1LL, last * (rows - i) / (added + 1));
        list.push_back(r);
    }
}

std::string ScaleKnob(FlowRunner& runner, const YAML::Node& v) {
    ScaleState& s = State();
    if (s.packDir.empty()) s.packDir = runner.app().contentDir();
    if (!v.IsMap() || v.size() == 0) {
        runner.options().content = s.packDir;
        return "";
    }
    const int levels = v["levels"] ? v["levels"].as<int>() : -1;
    const int rows = v["leaderboardRows"] ? v["leaderboardRows"].as<int>() : -1;
    if (v["levels"] && (levels < 1 || levels > 100000)) return "levels is between 1 and 100000";
    if (v["leaderboardRows"] && (rows < 4 || rows > 1000000))
        return "leaderboardRows is between 4 and 1000000";

    Json pack;
    {
        std::ifstream in(s.packDir + "/content.json");
        if (!in) return "no content.json in " + s.packDir;
        in >> pack;
    }
    if (levels > 0) {
        const std::string why = ScaleVideos(pack["videoAsset"]["dataList"], levels);
        if (!why.empty()) return why;
    }
    if (rows > 0) ScaleRivals(pack["leaderboardAsset"]["dataList"], rows);

    const fs::path dir =
        fs::temp_directory_path() / ("glyphie-scale-" + std::to_string(getpid()) + "-" +
                                     std::to_string(levels) + "-" + std::to_string(rows));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) return "cannot make " + dir.string() + ": " + ec.message();
    s.made.push_back(dir.string());
    for (const auto& entry : fs::directory_iterator(s.packDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "content.json") continue;
        fs::create_symlink(fs::absolute(entry.path()), dir / name, ec);
        if (ec) return "cannot link " + name + ": " + ec.message();
    }
    std::ofstream out(dir / "content.json");
    out << pack.dump(1);
    if (!out) return "cannot write " + (dir / "content.json").string();
    runner.options().content = dir.string();
    return "";
}

std::string ScrollTo(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["path"] || !v["y"]) return "scrollTo takes {path, y: 0..1}";
    std::string err;
    GameObject* go = runner.FindOne(v["path"].as<std::string>(), &err);
    if (!go) return err;
    auto* scroll = go->GetComponent<ScrollRect>();
    if (!scroll) return "'" + v["path"].as<std::string>() + "' is not a scroll view";
    const float y = v["y"].as<float>();
    if (!(y >= 0 && y <= 1)) return "y is between 0 (the end) and 1 (the top)";
    scroll->SetVerticalNormalizedPosition(y);
    scroll->StopMovement();
    runner.StepFrames(1);
    return "";
}

std::string AssertAbsent(FlowRunner& runner, const YAML::Node& v) {
    const std::string path = v.IsScalar() ? v.Scalar() : std::string();
    if (path.empty()) return "assertAbsent takes a path";
    const size_t n = runner.FindAll(path).size();
    return n == 0 ? "" : std::to_string(n) + " object(s) match '" + path + "'";
}

}  // namespace

void ScaleKnobs::Register() {
    FlowRunner::RegisterKnob("scale", ScaleKnob);
    FlowRunner::RegisterStep("scrollTo", ScrollTo);
    FlowRunner::RegisterStep("assertAbsent", AssertAbsent);
}
