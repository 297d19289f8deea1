// Flow knobs and steps of the quiz: play a turn without knowing the random layout, see the
// stored record, the sound switches, haptic taps and the press scale.
#include <fmt/format.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/DataUser.h"
#include "content/StoreKeys.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "lessons/BackgroundMusic.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/KeyValueStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "quiz/PopupSetting.h"
#include "quiz/QuizKeys.h"
#include "quiz/RatePrompt.h"
#include "quiz/ScreenInGame.h"
#include "quiz/ScreenResult.h"
#include "quiz/SelectionButton.h"
#include "services/AdsManager.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"

namespace {
std::string Scalar(const YAML::Node& n) {
    return n.IsScalar() ? n.Scalar() : std::string();
}

ScreenInGame* PlayScreen(FlowRunner& runner) {
    return runner.engine().FindObjectOfType<ScreenInGame>(true);
}

bool Visible(const SelectionButton* b) {
    return b && b->gameObject()->activeInHierarchy();
}

// `tapAnswer: right|wrong`: taps a visible answer button holding the right (or a wrong)
// picture of the current question.
std::string TapAnswer(FlowRunner& runner, const YAML::Node& v) {
    const std::string which = Scalar(v);
    if (which != "right" && which != "wrong") return "takes right or wrong";
    ScreenInGame* screen = PlayScreen(runner);
    if (!screen) return "there is no quiz play screen";
    for (const auto& ref : screen->answerList) {
        SelectionButton* b = ref.get();
        if (Visible(b) && b->IsRightAnswer() == (which == "right")) {
            // As with `tap`: a touch that would land elsewhere is a failure.
            if (std::string why = runner.WhyNotTappable(b->gameObject()); !why.empty())
                return "the " + which + " answer cannot be tapped: " + why;
            runner.TapAt(b->gameObject());
            return "";
        }
    }
    return "no visible " + which + " answer button";
}

// `assertAnswers: {visible: 2, right: true}`: how many answer buttons show, and whether the
// right one is among them.
std::string AssertAnswers(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {visible: 2, right: true}";
    ScreenInGame* screen = PlayScreen(runner);
    if (!screen) return "there is no quiz play screen";
    int visible = 0;
    bool right = false;
    for (const auto& ref : screen->answerList) {
        SelectionButton* b = ref.get();
        if (!Visible(b)) continue;
        ++visible;
        right = right || b->IsRightAnswer();
    }
    if (v["visible"] && visible != v["visible"].as<int>())
        return fmt::format("{} answer buttons show", visible);
    if (v["right"] && right != v["right"].as<bool>())
        return right ? "the right answer shows" : "the right answer does not show";
    return "";
}

// `finishReward: {}`: the reward clip ends, or Skip is tapped as soon as it shows, whichever
// comes first (the clip and the skip button both arrive about 3 s in).
std::string FinishReward(FlowRunner& runner, const YAML::Node& v) {
    const double timeout = v.IsMap() && v["timeout"] ? v["timeout"].as<double>() : 8.0;
    ScreenResult* result = runner.engine().FindObjectOfType<ScreenResult>(true);
    if (!result) return "there is no result screen";
    const int frames = static_cast<int>(timeout * 60);
    for (int i = 0; i < frames; ++i) {
        GameObject* board = result->winBoard.get();
        if (board && board->activeSelf()) return "";
        Button* skip = result->btnSkipVideo.get();
        GameObject* skipGo = skip ? skip->gameObject() : nullptr;
        if (skipGo && skipGo->activeInHierarchy() && runner.IsTappable(skipGo)) {
            runner.TapAt(skipGo);
            return "";
        }
        runner.StepFrames(1);
    }
    return fmt::format("neither the clip ended nor Skip showed within {} s", timeout);
}

// `assertRecord: {medal: 10, isMusicOn: false, clearedQuestions: [3]}`: members of the user
// record as stored (not as held in memory).
std::string AssertRecord(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map of record members";
    KeyValueStore& store = runner.engine().store();
    if (!store.HasKey(StoreKeys::kDataUser)) return "no user record is stored";
    std::string why;
    auto json = DataManager::DecodeStored(store.GetString(StoreKeys::kDataUser), &why);
    if (!json) return "the stored record cannot be read: " + why;
    for (auto kv : v) {
        const std::string key = kv.first.as<std::string>();
        if (!json->contains(key)) return "the record has no member " + key;
        const auto& have = (*json)[key];
        std::string want;
        if (kv.second.IsSequence()) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (auto item : kv.second) list.push_back(item.as<int>());
            want = list.dump();
        } else if (have.is_boolean()) {
            want = kv.second.as<bool>() ? "true" : "false";
        } else {
            want = Scalar(kv.second);
        }
        if (have.dump() != want && !(have.is_string() && have.get<std::string>() == want))
            return key + " is " + have.dump() + ", not " + want;
    }
    return "";
}

bool OnOff(const YAML::Node& n, bool* out, std::string* error) {
    const std::string s = Scalar(n);
    if (s == "on" || s == "true") return (*out = true), true;
    if (s == "off" || s == "false") return (*out = false), true;
    *error = "'" + s + "' is neither on nor off";
    return false;
}

// `assertSound: {music: off, effects: on, video: off, haptics: on}`: what the switches have
// done to the sound manager, the clip player's sound, the lesson music and the haptics switch.
std::string AssertSound(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {music: off, video: off}";
    for (auto kv : v) {
        const std::string what = kv.first.as<std::string>();
        bool want = false;
        std::string err;
        if (!OnOff(kv.second, &want, &err)) return what + ": " + err;
        bool have = false;
        if (what == "music" || what == "effects") {
            AudioManager* audio = runner.engine().FindObjectOfType<AudioManager>(true);
            if (!audio) return "there is no sound manager";
            if (what == "music") {
                AudioSource* music = audio->musicSource.get();
                have = audio->isMusicOn && music && !music->mute;
            } else {
                have = audio->isSoundOn;
            }
        } else if (what == "video") {
            PopupSetting* popup = runner.engine().FindObjectOfType<PopupSetting>(true);
            AudioSource* source = popup ? popup->videoPlayerSource.get() : nullptr;
            if (!source) return "the settings have no clip sound source";
            have = !source->mute;
        } else if (what == "lessonMusic") {
            BackgroundMusic* music = BackgroundMusic::instance.get();
            AudioSource* source = music ? music->AudioComponent.get() : nullptr;
            if (!source) return "there is no lesson music";
            have = !source->mute;
        } else if (what == "haptics") {
            have = runner.engine().haptics().Enabled();
        } else {
            return "unknown sound '" + what + "'";
        }
        if (have != want) return what + " is " + (have ? "on" : "off");
    }
    return "";
}

// `assertHapticTaps: N`: haptic taps given since this run started.
std::string AssertHapticTaps(FlowRunner& runner, const YAML::Node& v) {
    const int have = runner.engine().haptics().TapCount();
    return have == v.as<int>() ? "" : fmt::format("{} haptic taps were given", have);
}

// `pointerDown: PATH` / `pointerUp: PATH`: half a tap, to look at a pressed button.
std::string Pointer(FlowRunner& runner, const YAML::Node& v, bool down) {
    std::string err;
    GameObject* go = runner.FindOne(Scalar(v), &err);
    if (!go) return err;
    Vector2 c = go->rectTransform()->WorldCenter();
    if (down)
        runner.engine().input().QueuePointerDown(c);
    else
        runner.engine().input().QueuePointerUp(c);
    runner.StepFrames(1);
    return "";
}

// `assertScale: {path: PATH, equals: 0.9}`: an object's own scale.
std::string AssertScale(FlowRunner& runner, const YAML::Node& v) {
    std::string err;
    GameObject* go = runner.FindOne(Scalar(v["path"]), &err);
    if (!go) return err;
    const float want = v["equals"].as<float>();
    const Vector2 s = go->rectTransform()->localScale();
    if (std::fabs(s.x - want) > 1e-3f || std::fabs(s.y - want) > 1e-3f)
        return fmt::format("scale is {:.3f} x {:.3f}", s.x, s.y);
    return "";
}

// `assertAdPlacement: label`: the placement of the last interstitial request.
std::string AssertAdPlacement(FlowRunner& /*runner*/, const YAML::Node& v) {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) return "no ad controller is running";
    return ads->forceAdsPosition == Scalar(v)
               ? ""
               : "the last placement is '" + ads->forceAdsPosition + "'";
}

// `noteFill: PATH` remembers an image's fill; `assertFill: {path: PATH, changed: false}`
// compares with it, `assertFill: {path: PATH, equals: 1}` with a value.
std::map<std::string, float>& NotedFills() {
    static std::map<std::string, float> fills;
    return fills;
}

Image* FillOf(FlowRunner& runner, const std::string& path, std::string* err) {
    GameObject* go = runner.FindOne(path, err);
    if (!go) return nullptr;
    Image* img = go->GetComponent<Image>();
    if (!img) *err = "'" + path + "' has no image";
    return img;
}

std::string NoteFill(FlowRunner& runner, const YAML::Node& v) {
    std::string err;
    Image* img = FillOf(runner, Scalar(v), &err);
    if (!img) return err;
    NotedFills()[Scalar(v)] = img->fillAmount;
    return "";
}

std::string AssertFill(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {path: imgAnswerProcess, changed: false}";
    const std::string path = Scalar(v["path"]);
    std::string err;
    Image* img = FillOf(runner, path, &err);
    if (!img) return err;
    const float have = img->fillAmount;
    if (v["equals"]) {
        const float want = v["equals"].as<float>();
        if (std::fabs(have - want) > 1e-4f) return fmt::format("fill is {:.4f}", have);
    }
    if (v["changed"]) {
        auto it = NotedFills().find(path);
        if (it == NotedFills().end()) return "no fill was noted for '" + path + "'";
        const bool changed = std::fabs(have - it->second) > 1e-4f;
        if (changed != v["changed"].as<bool>())
            return fmt::format("fill is {:.4f}, noted {:.4f}", have, it->second);
    }
    return "";
}

// `set: {medals: N}`: the user's medal total, stored at once.
std::string MedalsKnob(FlowRunner& runner, const YAML::Node& v) {
    DataManager* dm = runner.engine().FindObjectOfType<DataManager>(true);
    DataUser* user = dm ? dm->GetData<DataUser>() : nullptr;
    if (!user || !user->DataSave()) return "no user record is loaded";
    user->DataSave()->medal = v.as<int>();
    user->SaveData();
    return "";
}

// `set: {rateAsked: true}`: the rate prompt counts as already offered, so it stays away from
// flows about other things.
std::string RateAskedKnob(FlowRunner& runner, const YAML::Node& v) {
    KeyValueStore& store = runner.engine().store();
    if (v.as<bool>())
        store.SetInt(StoreKeys::kDoneRate, 0);
    else
        store.DeleteKey(StoreKeys::kDoneRate);
    store.Flush();
    return "";
}

// `set: {rateShows: N}`: the shows counted so far towards the rate prompt.
std::string RateShowsKnob(FlowRunner& runner, const YAML::Node& v) {
    KeyValueStore& store = runner.engine().store();
    store.SetInt(QuizKeys::kShowRate, v.as<int>());
    store.Flush();
    return "";
}
}  // namespace

void QuizKnobs::Register() {
    FlowRunner::RegisterStep("tapAnswer", TapAnswer);
    FlowRunner::RegisterStep("assertAnswers", AssertAnswers);
    FlowRunner::RegisterStep("finishReward", FinishReward);
    FlowRunner::RegisterStep("assertRecord", AssertRecord);
    FlowRunner::RegisterStep("assertSound", AssertSound);
    FlowRunner::RegisterStep("assertHapticTaps", AssertHapticTaps);
    FlowRunner::RegisterStep(
        "pointerDown", [](FlowRunner& r, const YAML::Node& v) { return Pointer(r, v, true); });
    FlowRunner::RegisterStep(
        "pointerUp", [](FlowRunner& r, const YAML::Node& v) { return Pointer(r, v, false); });
    FlowRunner::RegisterStep("assertScale", AssertScale);
    FlowRunner::RegisterStep("assertAdPlacement", AssertAdPlacement);
    FlowRunner::RegisterStep("noteFill", NoteFill);
    FlowRunner::RegisterStep("assertFill", AssertFill);
    FlowRunner::RegisterKnob("medals", MedalsKnob);
    FlowRunner::RegisterKnob("rateAsked", RateAskedKnob);
    FlowRunner::RegisterKnob("rateShows", RateShowsKnob);
}
