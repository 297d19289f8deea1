#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

// One letter lesson. index -1 marks an ad-slot placeholder of the level list.
struct VideoData {
    int index = 0;
    std::shared_ptr<Sprite> coverImage;    // none for a placeholder
    std::string GlyphieClips;              // full path of the packaged clip; empty: from the server
    std::shared_ptr<AudioClip> SoundClip;  // the letter's spoken name; none for a placeholder
    std::string youtubeURL;                // file name on the content server and in the cache
};
