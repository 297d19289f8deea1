/*
 * Copies the authored list into a map; before InitDic has run, lookups find nothing.
 */
#include "framework/AudioAsset.h"

void AudioAsset::InitDic() {
    for (const AudioData& data : audioDataSet) dicClips.emplace(data.audioType, data.audioClip);
}

std::shared_ptr<AudioClip> AudioAsset::GetClip(AudioType type) const {
    auto it = dicClips.find(type);
    return it == dicClips.end() ? nullptr : it->second;
}
