#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/AudioType.h"
#include "platform/audio/AudioClip.h"

// The authored sound set: a clip per AudioType (not registered with the record store).
class AudioAsset {
  public:
    struct AudioData {
        AudioType audioType = AudioType::Click;
        std::shared_ptr<AudioClip> audioClip;
        AudioData() = default;
        AudioData(AudioType type, std::shared_ptr<AudioClip> clip)
            : audioType(type), audioClip(std::move(clip)) {}
    };

    std::vector<AudioData> audioDataSet;

    // Builds the map from audioDataSet; the first entry of a type wins.
    void InitDic();
    // The mapped clip, or nullptr.
    std::shared_ptr<AudioClip> GetClip(AudioType type) const;

  private:
    std::map<AudioType, std::shared_ptr<AudioClip>> dicClips;
};

using AudioData = AudioAsset::AudioData;
