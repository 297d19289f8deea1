/*
 * Forwards a probe to the media module's codecs or, without them, returns nullopt and puts path
 * and reason in error.
 */
#include "platform/MediaProbe.h"

#include "platform/MediaCodecs.h"
#include "platform/MediaModule.h"

std::optional<MediaInfo> MediaProbe::Probe(const std::string& path, std::string* error) {
    std::string why;
    IMediaCodecs* codecs = MediaModule::Codecs(&why);
    if (!codecs) {
        if (error) *error = "cannot read video \"" + path + "\": " + why;
        return std::nullopt;
    }
    return codecs->Probe(path, error);
}
