/*
 * Wraps one libswresample context that turns decoded audio into interleaved 16-bit stereo at
 * kSampleRate. Init builds it from the decoder's format, Convert feeds it frame by frame and
 * drains it at the end, and Reset empties it in between. A null swr_ marks the unusable state, in
 * which Convert yields no sound.
 */
#include "platform/media/VideoAudioResampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

void VideoAudioResampler::SwrFreer::operator()(SwrContext* s) const {
    swr_free(&s);
}

VideoAudioResampler::VideoAudioResampler() = default;
VideoAudioResampler::~VideoAudioResampler() = default;

bool VideoAudioResampler::Init(const AVCodecContext& decoder, std::string* error) {
    AVChannelLayout inLayout{};
    // Without a known channel order only the count is used: 1 becomes mono, and a missing count is
    // taken as stereo.
    if (decoder.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoder.ch_layout.nb_channels <= 0)
        av_channel_layout_default(
            &inLayout, decoder.ch_layout.nb_channels > 0 ? decoder.ch_layout.nb_channels : 2);
    else if (av_channel_layout_copy(&inLayout, &decoder.ch_layout) < 0)
        av_channel_layout_default(&inLayout, 2);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, kChannels);

    SwrContext* raw = nullptr;
    int r = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, kSampleRate, &inLayout,
                                decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // Owned before the checks, so a context that fails swr_init is still freed.
    swr_.reset(raw);
    if (r < 0 || !swr_ || swr_init(swr_.get()) < 0) {
        swr_.reset();
        if (error) *error = "audio resampler could not be set up";
        return false;
    }
    return true;
}

size_t VideoAudioResampler::Convert(const AVFrame* frame, std::vector<int16_t>* out) {
    out->clear();
    if (!swr_) return 0;
    const int inCount = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples held back by earlier calls; the buffer is cut to the
    // real count after converting.
    const int room = swr_get_out_samples(swr_.get(), inCount);
    if (room <= 0) return 0;
    out->resize(static_cast<size_t>(room) * kChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out->data());
    const int got =
        swr_convert(swr_.get(), &dst, room,
                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inCount);
    out->resize(got > 0 ? static_cast<size_t>(got) * kChannels : 0);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void VideoAudioResampler::Reset() {
    if (!swr_) return;
    // Closing keeps the configured formats, so swr_init can restart without the decoder.
    swr_close(swr_.get());
    if (swr_init(swr_.get()) < 0) swr_.reset();
}
