/*
 * Creates the objects that hold the app's data, audio, play-time and service components, and fills
 * their fields from the content pack. Present looks for a DataManager in the current engine, so it
 * can be asked before Build, which makes no such check itself and would create a second set.
 * LiveGlobalState works apart from Build and creates its object on demand.
 */
#include "app/lib/scenes/AppManagersBuilder.h"

#include "app/lib/App.h"
#include "content/ContentPack.h"
#include "content/DataUser.h"
#include "content/GlobalState.h"
#include "content/PlayTimeCounter.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"

bool AppManagersBuilder::Present() {
    // The engine is tested first, so with no current engine the answer is false rather than a null
    // dereference.
    return Engine::Current() && Engine::Current()->FindObjectOfType<DataManager>() != nullptr;
}

void AppManagersBuilder::Build(App& app) {
    const ContentPack& pack = app.content();

    GameObject* data = GameObject::Create("DataManager");
    auto* user = data->AddComponent<DataUser>();
    auto* dm = data->AddComponent<DataManager>();
    dm->assetsList = {pack.questionAsset, pack.videoAsset, pack.leaderboardAsset};
    dm->gameDatasList = {Ref<GameData>(user)};

    GameObject* audio = GameObject::Create("AudioManager");
    auto* am = audio->AddComponent<AudioManager>();
    auto* tmpl = GameObject::Create("audioTemplate", audio)->AddComponent<AudioSource>();
    tmpl->playOnAwake = false;
    am->audioTemplate = Ref<AudioSource>(tmpl);
    auto* music = GameObject::Create("musicSource", audio)->AddComponent<AudioSource>();
    music->playOnAwake = false;
    am->musicSource = Ref<AudioSource>(music);
    am->audioAsset = pack.audioAsset;

    // Counts time played in the foreground, whichever scene is open.
    GameObject* playTime = GameObject::Create("PlayTimeCounter");
    // Kept across scene loads, as is the Services object below; the data and audio objects get no
    // such call here.
    GameObject::DontDestroyOnLoad(playTime);
    playTime->AddComponent<PlayTimeCounter>();

    GameObject* services = GameObject::Create("Services");
    GameObject::DontDestroyOnLoad(services);
    ServicesBuilder::Build(app, services);
}

GlobalState* AppManagersBuilder::LiveGlobalState(App& app) {
    // A live instance is returned untouched, keeping its own url and video list; only a new one is
    // filled from the app.
    if (GlobalState* live = GlobalState::instance.get()) return live;
    auto* global = GameObject::Create("GlobalState")->AddComponent<GlobalState>();
    global->url = app.contentUrl();
    global->videoDatasList = app.content().videoAsset;
    return global;
}
