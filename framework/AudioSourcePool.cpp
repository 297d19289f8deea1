#include "framework/AudioSourcePool.h"

AudioSource* AudioSourcePool::CreateCopy() {
    AudioSource* model = template_.get();
    GameObject* parent = model ? model->gameObject()->parent() : nullptr;
    GameObject* go =
        GameObject::Create(model ? model->gameObject()->name() : "AudioSource", parent);
    if (!go) return nullptr;
    auto* source = go->AddComponent<AudioSource>();
    if (model) source->CopySettingsFrom(*model);
    // A pooled source plays only when asked; re-activating it must not restart an old clip.
    source->playOnAwake = false;
    made_.emplace_back(source);
    return source;
}

void AudioSourcePool::SetMuteAll(bool mute) {
    for (const Ref<AudioSource>& made : made_)
        if (AudioSource* source = made.get()) source->mute = mute;
}
