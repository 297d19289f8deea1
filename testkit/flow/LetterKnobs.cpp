// Steps for what a child reads and hears: which recordings played (`set: {sounds: record}`,
// `assertPlayed`, `forgetPlayed`) and whether every text on screen can be read against what is
// drawn behind it (`assertContrast`).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentPack.h"
#include "content/DataUser.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/desktop/PngFile.h"
#include "platform/headless/HeadlessAudioBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"

namespace {

// ---- the recordings played ----

// The headless back-end with a note of every clip it was asked to play.
class RecordingAudio : public IAudioBackend {
  public:
    static std::vector<std::string>& Played() {
        static std::vector<std::string> played;
        return played;
    }

    std::string name() const override { return inner_.name(); }
    AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) override {
        Played().push_back(clip.path());
        return inner_.Play(clip, volume, loop);
    }
    void SetVolume(AudioVoiceId v, float volume) override { inner_.SetVolume(v, volume); }
    void SetLoop(AudioVoiceId v, bool loop) override { inner_.SetLoop(v, loop); }
    void SetPaused(AudioVoiceId v, bool paused) override { inner_.SetPaused(v, paused); }
    void Stop(AudioVoiceId v) override { inner_.Stop(v); }
    bool IsPlaying(AudioVoiceId v) const override { return inner_.IsPlaying(v); }
    double Position(AudioVoiceId v) const override { return inner_.Position(v); }
    float Volume(AudioVoiceId v) const override { return inner_.Volume(v); }
    size_t VoiceCount() const override { return inner_.VoiceCount(); }
    void SetAppPaused(bool paused) override { inner_.SetAppPaused(paused); }
    void Tick(double gameDt, double realDt) override { inner_.Tick(gameDt, realDt); }
    AudioStreamId OpenStream(PullFn pull) override { return inner_.OpenStream(std::move(pull)); }
    void SetStreamVolume(AudioStreamId s, float volume) override {
        inner_.SetStreamVolume(s, volume);
    }
    void SetStreamMuted(AudioStreamId s, bool muted) override { inner_.SetStreamMuted(s, muted); }
    void SetStreamPaused(AudioStreamId s, bool paused) override {
        inner_.SetStreamPaused(s, paused);
    }
    void CloseStream(AudioStreamId s) override { inner_.CloseStream(s); }

  private:
    HeadlessAudioBackend inner_;
};

void Record(Engine& engine) {
    // Only the headless back-end is replaced: a desktop run keeps its real sound.
    if (engine.audio().backend().name() == "headless")
        engine.audio().SetBackend(std::make_unique<RecordingAudio>());
}

const FlowRunner* hookedRunner = nullptr;

// `sounds: record`: from now on, and after every launch, each clip played is noted.
std::string SoundsKnob(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsScalar() || v.Scalar() != "record") return "takes \"record\"";
    if (hookedRunner != &runner) {
        hookedRunner = &runner;
        runner.AddLaunchHook([](App& app) { Record(app.engine()); });
    }
    Record(runner.engine());
    return "";
}

// `assertPlayed: {clip: word_b.wav, times: 1}`: clips whose path ends so were played that
// often since the recording started or was forgotten (without `times`: at least once).
std::string AssertPlayed(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["clip"]) return "takes a map, e.g. {clip: word_b.wav, times: 1}";
    if (dynamic_cast<RecordingAudio*>(&runner.engine().audio().backend()) == nullptr)
        return "sounds are not recorded: set {sounds: record} first";
    std::string clip = v["clip"].as<std::string>();
    // `asked`: the recording of the letter the quiz asks about now.
    if (clip == "asked") {
        DataUser* user = DataUser::Current();
        const VideoData* video = user ? user->currentVideo : nullptr;
        if (!video || !video->SoundClip) return "no letter is asked";
        clip = video->SoundClip->path();
    }
    int count = 0;
    for (const std::string& p : RecordingAudio::Played())
        if (p.size() >= clip.size() && p.compare(p.size() - clip.size(), clip.size(), clip) == 0)
            ++count;
    if (v["times"]) {
        const int times = v["times"].as<int>();
        if (count != times)
            return clip + " played " + std::to_string(count) + " times, not " +
                   std::to_string(times);
    } else if (count == 0) {
        std::string heard;
        for (const std::string& p : RecordingAudio::Played())
            heard += " " + std::filesystem::path(p).filename().string();
        return clip + " was not played (played:" + (heard.empty() ? " nothing" : heard) + ")";
    }
    return "";
}

// `assertAskedLetter: {picture: PATH, text: PATH}`: the picture shows the word of the letter
// the quiz asks about now, and the label says "It was B!".
std::string AssertAskedLetter(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["picture"] || !v["text"])
        return "takes a map, e.g. {picture: imgRightLetter, text: txtRightLetter}";
    DataUser* user = DataUser::Current();
    const VideoData* video = user ? user->currentVideo : nullptr;
    if (!video) return "no letter is asked";
    const LetterData* letter = runner.app().content().LetterOf(video->index);
    if (!letter) return "the asked lesson has no letter";
    std::string err;
    GameObject* picture = runner.FindOne(v["picture"].as<std::string>(), &err);
    if (!picture) return err;
    GameObject* label = runner.FindOne(v["text"].as<std::string>(), &err);
    if (!label) return err;
    const Image* img = picture->GetComponent<Image>();
    const Text* text = label->GetComponent<Text>();
    if (!img || !text) return "the picture or the label is not one";
    const std::string want = letter->wordPicture ? letter->wordPicture->path : "";
    const std::string have = img->sprite ? img->sprite->path : "";
    if (have != want) return "the picture is \"" + have + "\", not \"" + want + "\"";
    if (text->text != letter->ItWas())
        return "the label says \"" + text->text + "\", not \"" + letter->ItWas() + "\"";
    if (!FlowRunner::IsShown(picture) || !FlowRunner::IsShown(label))
        return "the right letter is not shown";
    return "";
}

std::string ForgetPlayed(FlowRunner&, const YAML::Node&) {
    RecordingAudio::Played().clear();
    return "";
}

// ---- contrast ----

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Over(Rgb top, double alpha, Rgb under) {
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha)};
}

double Luminance(Rgb c) {
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double Ratio(Rgb a, Rgb b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

std::string Hex(Rgb c) {
    char buf[8];
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

struct WorldRect {
    float x0, y0, x1, y1;
    bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    Vector2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

WorldRect RectOf(GameObject* go) {
    RectTransform* rt = go->rectTransform();
    Rect r = rt->rect();
    Vector2 a = rt->TransformPoint({r.x, r.y});
    Vector2 b = rt->TransformPoint({r.xMax(), r.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// What is drawn, in drawing order, as the renderer's draw list walks the trees.
struct Drawn {
    GameObject* go;
    WorldRect rect;
    Color color;
    float alpha;                   // colour alpha × the canvas groups above
    const Image* image = nullptr;  // a picture (its pixels tint the colour)
    const Text* text = nullptr;    // a label
    bool clipped = false;          // outside a mask above it
};

class Walk {
  public:
    void Node(GameObject* go, float alpha, const std::vector<WorldRect>& masks) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        bool masking = false;
        for (auto& c : go->components()) {
            if (!c->enabled() || c->IsDestroyed()) continue;
            if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()))
                alpha *= cg->alpha;
            else if (dynamic_cast<RectMask2D*>(c.get()))
                masking = true;
        }
        if (alpha <= 0.f) return;
        const WorldRect rect = RectOf(go);
        auto clipped = [&](Vector2 p) {
            for (const WorldRect& m : masks)
                if (!m.Contains(p)) return true;
            return false;
        };
        for (auto& c : go->components()) {
            if (!c->enabled() || c->IsDestroyed()) continue;
            if (auto* img = dynamic_cast<Image*>(c.get())) {
                const bool partial =
                    img->fillMethod != FillMethod::None && img->fillAmount < 0.999f;
                if (!partial && img->fillAmount > 0)
                    items.push_back({go, rect, img->color, img->color.a * alpha, img});
            } else if (auto* raw = dynamic_cast<RawImage*>(c.get())) {
                items.push_back({go, rect, raw->color, raw->color.a * alpha});
            } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
                if (!txt->text.empty())
                    items.push_back({go, rect, txt->color, txt->color.a * alpha, nullptr, txt,
                                     clipped(rect.Centre())});
            }
        }
        std::vector<WorldRect> inner = masks;
        if (masking) inner.push_back(rect);
        for (size_t i = 0; i < go->children().size(); ++i) Node(go->Child(i), alpha, inner);
    }
    std::vector<Drawn> items;
};

// The pixels of the pictures, read once a run.
class Pixels {
  public:
    explicit Pixels(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    ~Pixels() {
        for (auto& [path, s] : surfaces_)
            if (s) SDL_FreeSurface(s);
    }
    // The picture's colour and coverage at `p` of `rect`; false when it has no file.
    bool At(const Image& img, const WorldRect& rect, Vector2 p, Rgb* rgb, double* alpha) {
        if (!img.sprite || img.sprite->path.empty()) return false;
        SDL_Surface* s = Load(img.sprite->path);
        if (!s) return false;
        WorldRect r = rect;
        if (img.preserveAspect && s->w > 0 && s->h > 0) {
            const float w = r.x1 - r.x0, h = r.y1 - r.y0;
            const float scale = std::min(w / s->w, h / s->h);
            const float fw = s->w * scale, fh = s->h * scale;
            r = {r.x0 + (w - fw) / 2, r.y0 + (h - fh) / 2, r.x0 + (w + fw) / 2,
                 r.y0 + (h + fh) / 2};
            if (!r.Contains(p)) {
                *alpha = 0;
                return true;
            }
        }
        const int x =
            std::clamp(static_cast<int>((p.x - r.x0) / (r.x1 - r.x0) * s->w), 0, s->w - 1);
        // Pictures run top-down, the reference space bottom-up.
        const int y =
            std::clamp(static_cast<int>((r.y1 - p.y) / (r.y1 - r.y0) * s->h), 0, s->h - 1);
        const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        Uint8 cr, cg, cb, ca;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(px), s->format, &cr, &cg, &cb, &ca);
        *rgb = {cr / 255.0, cg / 255.0, cb / 255.0};
        *alpha = ca / 255.0;
        return true;
    }

  private:
    SDL_Surface* Load(const std::string& path) {
        if (auto it = surfaces_.find(path); it != surfaces_.end()) return it->second;
        std::filesystem::path p(path);
        if (p.is_relative()) p = std::filesystem::path(contentDir_) / p;
        std::string why;
        SDL_Surface* raw = PngFile::ReadPicture(p.string(), &why);
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        surfaces_[path] = s;
        return s;
    }
    std::string contentDir_;
    std::map<std::string, SDL_Surface*> surfaces_;
};

// The colour behind point `p` of item `k`: the pictures under it composited from the camera's
// clear colour (black) up.
Rgb Behind(const std::vector<Drawn>& items, size_t k, Vector2 p, Pixels& pixels,
           std::string* what) {
    struct Layer {
        Rgb rgb;
        double alpha;
        const Drawn* d;
    };
    std::vector<Layer> layers;  // nearest first
    for (size_t i = k; i-- > 0;) {
        const Drawn& d = items[i];
        if (d.text || !d.rect.Contains(p) || d.alpha <= 0.001f) continue;
        Rgb rgb{d.color.r, d.color.g, d.color.b};
        double alpha = d.alpha;
        Rgb texel;
        double cover = 1;
        if (d.image && pixels.At(*d.image, d.rect, p, &texel, &cover)) {
            rgb = {rgb.r * texel.r, rgb.g * texel.g, rgb.b * texel.b};
            alpha *= cover;
        }
        if (alpha <= 0.001) continue;
        layers.push_back({rgb, alpha, &d});
        if (alpha >= 0.999) break;
    }
    Rgb c{0, 0, 0};
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) c = Over(it->rgb, it->alpha, c);
    *what = layers.empty() ? "the clear colour" : layers.front().d->go->name();
    return c;
}

// A label under an opaque picture drawn after it is not on screen; one under a popup's
// backdrop (a see-through veil over the whole screen) is set aside on purpose, not for reading.
bool IsCovered(const std::vector<Drawn>& items, size_t k, Vector2 p, Pixels& pixels) {
    for (size_t i = k + 1; i < items.size(); ++i) {
        const Drawn& d = items[i];
        if (d.text || !d.rect.Contains(p)) continue;
        const bool veil = d.rect.x0 <= 1 && d.rect.y0 <= 1 && d.rect.x1 >= 1079 &&
                          d.rect.y1 >= 1919 && d.alpha > 0.2f;
        if (veil) return true;
        if (d.alpha < 0.999f) continue;
        Rgb texel;
        double cover = 1;
        if (d.image && pixels.At(*d.image, d.rect, p, &texel, &cover) && cover < 0.999) continue;
        return true;
    }
    return false;
}

// A label drawn again on top of itself a little offset is the shadow of that label.
bool IsShadow(const std::vector<Drawn>& items, size_t k) {
    const Drawn& d = items[k];
    for (size_t i = k + 1; i < items.size(); ++i) {
        const Drawn& o = items[i];
        if (!o.text || o.text->text != d.text->text) continue;
        const Vector2 a = d.rect.Centre(), b = o.rect.Centre();
        if (std::abs(a.x - b.x) <= 16 && std::abs(a.y - b.y) <= 16) return true;
    }
    return false;
}

std::string PathOf(GameObject* go) {
    std::string path = go->name();
    for (GameObject* p = go->parent(); p && path.size() < 120; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// `assertContrast: {min: 4.5, report: true}`: every text on screen, drop shadows aside, has at
// least `min` (WCAG) against the colour it is drawn over; `report` prints each text's ratio.
std::string AssertContrast(FlowRunner& runner, const YAML::Node& v) {
    double min = 4.5;
    bool report = false;
    if (v.IsMap()) {
        if (v["min"]) min = v["min"].as<double>();
        if (v["report"]) report = v["report"].as<bool>();
    } else if (!v.IsNull() && !(v.IsMap() && v.size() == 0)) {
        return "takes a map, e.g. {min: 4.5}";
    }
    Walk walk;
    for (GameObject* root : InputSystem::SortedRoots()) walk.Node(root, 1.f, {});
    Pixels pixels(runner.app().contentDir());
    std::vector<std::string> faults;
    int checked = 0;
    for (size_t k = 0; k < walk.items.size(); ++k) {
        const Drawn& d = walk.items[k];
        if (!d.text || d.clipped || d.alpha <= 0.01f) continue;
        // The simulated network's creatives stand for the advertisers' own, not the app's.
        if (PathOf(d.go).rfind("AdOverlay/", 0) == 0) continue;
        const Vector2 p = d.rect.Centre();
        if (p.x < 0 || p.x > 1080 || p.y < 0 || p.y > 1920) continue;  // off screen
        if (IsShadow(walk.items, k) || IsCovered(walk.items, k, p, pixels)) continue;
        // A control out of use (undo with nothing to undo) is faded on purpose: WCAG asks no
        // contrast of inactive controls.
        if (const Button* b = d.go->GetComponentInParent<Button>(); b && !b->IsInteractable())
            continue;
        std::string under;
        const Rgb bg = Behind(walk.items, k, p, pixels, &under);
        const Rgb fg = Over({d.color.r, d.color.g, d.color.b}, d.alpha, bg);
        const double ratio = Ratio(fg, bg);
        ++checked;
        std::ostringstream line;
        line << PathOf(d.go) << " \"" << d.text->text << "\" " << Hex(fg) << " on " << Hex(bg)
             << " (" << under << "): " << std::fixed;
        line.precision(2);
        line << ratio << ":1";
        if (report) std::cout << "  contrast " << line.str() << "\n";
        if (ratio < min) faults.push_back(line.str());
    }
    if (checked == 0) return "no text is on screen";
    if (faults.empty()) return "";
    std::string why = std::to_string(faults.size()) + " of " + std::to_string(checked) +
                      " texts are under " + std::to_string(min).substr(0, 4) + ":1:";
    for (size_t i = 0; i < faults.size() && i < 8; ++i) why += "\n    " + faults[i];
    return why;
}

}  // namespace

void LetterKnobs::Register() {
    FlowRunner::RegisterKnob("sounds", SoundsKnob);
    FlowRunner::RegisterStep("assertPlayed", AssertPlayed);
    FlowRunner::RegisterStep("forgetPlayed", ForgetPlayed);
    FlowRunner::RegisterStep("assertAskedLetter", AssertAskedLetter);
    FlowRunner::RegisterStep("assertContrast", AssertContrast);
}
