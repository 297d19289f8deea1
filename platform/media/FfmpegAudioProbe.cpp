/*
 * Finds the length of a sound file without opening a decoder itself. It tries the cheapest source
 * first: the audio stream's stated length, then the container's, and only then reads through the
 * packets. Each failure returns nullopt and, if the caller gave a string, a reason with the path.
 */
#include "platform/media/FfmpegMedia.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {
using Clock = std::chrono::steady_clock;

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// FFmpeg polls this during blocking work; a nonzero result makes it give up with an error.
int PastDeadline(void* opaque) {
    return Clock::now() > *static_cast<const Clock::time_point*>(opaque) ? 1 : 0;
}
}  // namespace

std::optional<double> FfmpegMedia::AudioLength(const std::string& path, std::string* error) {
    QuietLog();
    auto fail = [&](const std::string& reason) -> std::optional<double> {
        if (error) *error = "cannot read sound \"" + path + "\": " + reason;
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("file not found");
    // On failure file_size returns the largest value, not zero, so ec has to be tested as well.
    if (std::filesystem::file_size(path, ec) == 0 || ec) return fail("file is empty");

    // FFmpeg keeps a pointer to this local. It is declared before fmt and so outlives the context
    // that reads it.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return fail("out of memory");
    raw->interrupt_callback.callback = &PastDeadline;
    raw->interrupt_callback.opaque = &deadline;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return fail("not a readable sound file");
    // Ownership starts only here, because a failed avformat_open_input has already freed the
    // context.
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
    if (avformat_find_stream_info(fmt.get(), nullptr) < 0)
        return fail("stream information unreadable");
    const int index = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return fail("no audio stream");
    const AVStream* st = fmt->streams[index];

    // The stream's own length is exact for PCM; the container's is a fallback.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return static_cast<double>(st->duration) * av_q2d(st->time_base);
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        return static_cast<double>(fmt->duration) / AV_TIME_BASE;

    // No length anywhere: the end of the last packet.
    std::unique_ptr<AVPacket, PacketFreer> pkt(av_packet_alloc());
    if (!pkt) return fail("out of memory");
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    double end = 0;
    // The maximum is kept since packets need not arrive in pts order. With time base 1/44100,
    // start 1000, pts 45000 and duration 100, the end is 44100 units, or 1.0 s.
    while (av_read_frame(fmt.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == index && pkt->pts != AV_NOPTS_VALUE)
            end = std::max(
                end, static_cast<double>(pkt->pts - start + pkt->duration) * av_q2d(st->time_base));
        av_packet_unref(pkt.get());
    }
    if (end <= 0) return fail("no audio data");
    return end;
}
