/*
 * Decodes the file into a local picture first and uploads to the texture only after that has
 * succeeded, so both failure paths return before `out` is touched.
 */
#include "platform/PictureReader.h"

#include "platform/MediaCodecs.h"
#include "platform/MediaModule.h"
#include "platform/ui/Texture.h"

bool PictureReader::Read(const std::string& path, Texture* out, std::string* error) {
    std::string why;
    IMediaCodecs* codecs = MediaModule::Codecs(&why);
    if (!codecs) {
        if (error) *error = "cannot read picture \"" + path + "\": " + why;
        return false;
    }
    MediaPicture picture;
    if (!codecs->ReadPicture(path, kMaxSide, &picture, error)) return false;
    out->Upload(picture.rgba.data(), picture.width, picture.height);
    return true;
}
