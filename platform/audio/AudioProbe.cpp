/*
 * Asks the media codecs for a sound's length, and turns codecs that cannot be had into an ordinary
 * failure with a reason.
 */
#include "platform/audio/AudioProbe.h"

#include "platform/MediaCodecs.h"
#include "platform/MediaModule.h"

std::optional<double> AudioProbe::Length(const std::string& path, std::string* error) {
    std::string why;
    IMediaCodecs* codecs = MediaModule::Codecs(&why);
    if (!codecs) {
        if (error) *error = "cannot read sound \"" + path + "\": " + why;
        return std::nullopt;
    }
    return codecs->AudioLength(path, error);
}
