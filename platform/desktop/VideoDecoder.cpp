/*
 * Forwards playback calls to a decoder that the media module's codecs create on the first Open
 * that finds them. Until then the object acts as an empty video that has already ended.
 */
#include "platform/desktop/VideoDecoder.h"

#include "platform/MediaModule.h"

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() {
    Close();
}

bool VideoDecoder::Open(const std::string& path, std::string* error) {
    // A failed lookup leaves impl_ null, so the next Open asks for the codecs again.
    if (!impl_) {
        std::string why;
        IMediaCodecs* codecs = MediaModule::Codecs(&why);
        if (!codecs) {
            if (error) *error = "cannot open video \"" + path + "\": " + why;
            return false;
        }
        impl_ = codecs->NewVideoDecoder();
    }
    return impl_->Open(path, error);
}

void VideoDecoder::Close() {
    // Keeps impl_, so a later Open reuses the same decoder without another lookup.
    if (impl_) impl_->Close();
}

std::optional<VideoFrame> VideoDecoder::PopFrameDueAt(double clockSeconds) {
    return impl_ ? impl_->PopFrameDueAt(clockSeconds) : std::nullopt;
}

void VideoDecoder::Recycle(VideoFrame&& frame) {
    if (impl_) impl_->Recycle(std::move(frame));
}

size_t VideoDecoder::ReadAudio(int16_t* out, size_t frames) {
    return impl_ ? impl_->ReadAudio(out, frames) : 0;
}

double VideoDecoder::AudioClock() const {
    return impl_ ? impl_->AudioClock() : 0.0;
}

void VideoDecoder::Seek(double seconds) {
    if (impl_) impl_->Seek(seconds);
}

bool VideoDecoder::AtEnd() const {
    // With no decoder this is true, so a caller waiting for the end isn't left waiting.
    return !impl_ || impl_->AtEnd();
}

size_t VideoDecoder::QueuedFrames() const {
    return impl_ ? impl_->QueuedFrames() : 0;
}

size_t VideoDecoder::QueuedAudioFrames() const {
    return impl_ ? impl_->QueuedAudioFrames() : 0;
}

size_t VideoDecoder::DroppedFrames() const {
    return impl_ ? impl_->DroppedFrames() : 0;
}
