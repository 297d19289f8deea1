/*
 * Proves that a video file plays and reports its size, length and whether it has sound; it also
 * routes FFmpeg's log to the module's warning sink. Probe opens the container under a deadline,
 * opens a decoder, then uses a single read loop both to decode a first picture and, if needed, to
 * measure the length. QuietLog installs RouteFfmpegLog, whose one message goes through Warning to
 * the sink, so a sink must be set beforehand for it to be seen.
 */
#include "platform/media/FfmpegHandles.h"
#include "platform/media/FfmpegMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

MediaWarningSink gWarningSink = nullptr;

using Clock = std::chrono::steady_clock;

// Garbage can make a demuxer read for a long time; the whole probe gets this much.
constexpr auto kProbeDeadline = std::chrono::seconds(5);
// This limit and the next bound how much FFmpeg reads to identify the streams.
constexpr int64_t kProbeSize = 2 * 1024 * 1024;  // bytes
// AV_TIME_BASE is one second in FFmpeg's units, so this is two seconds of media.
constexpr int64_t kAnalyzeDuration = 2 * AV_TIME_BASE;
// Packets read while looking for the first picture before the file counts as undecodable.
constexpr int kMaxPacketsForFirstFrame = 600;

// Polled by FFmpeg during blocking reads; returning 1 aborts them, which surfaces as an ordinary
// error code.
int PastDeadline(void* opaque) {
    return Clock::now() > *static_cast<const Clock::time_point*>(opaque) ? 1 : 0;
}

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

void RouteFfmpegLog(void* avcl, int level, const char* fmt, va_list vl) {
    // Higher levels are less severe. The check is needed here because av_log_set_level is applied
    // by FFmpeg's default callback, not by a custom one.
    if (level > AV_LOG_ERROR) return;
    static std::atomic<bool> reported{false};
    // exchange returns the previous value, so just one caller gets past even when several decoder
    // threads log at once.
    if (reported.exchange(true)) return;
    char line[512] = {};
    int printPrefix = 1;
    // Longer messages are cut to fit the buffer, terminator included.
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &printPrefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    FfmpegMedia::Warning("FFmpeg: " + text + " (further FFmpeg messages are not shown)");
}

double Seconds(int64_t ts, AVRational tb) {
    return static_cast<double>(ts) * av_q2d(tb);
}

}  // namespace

void FfmpegMedia::SetWarningSink(MediaWarningSink sink) {
    gWarningSink = sink;
}

void FfmpegMedia::Warning(const std::string& line) {
    // Without a sink the line is dropped.
    if (gWarningSink) gWarningSink(line);
}

void FfmpegMedia::QuietLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(&RouteFfmpegLog);
    });
}

std::optional<MediaInfo> FfmpegMedia::Probe(const std::string& path, std::string* error) {
    QuietLog();
    auto fail = [&](const std::string& reason) -> std::optional<MediaInfo> {
        if (error) *error = "cannot read video \"" + path + "\": " + reason;
        return std::nullopt;
    };

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("file not found");
    if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
    if (std::filesystem::file_size(path, ec) == 0 || ec) return fail("file is empty");

    // One deadline covers opening, analysis and the read loop together. FFmpeg holds its address,
    // so it must outlive fmt.
    Clock::time_point deadline = Clock::now() + kProbeDeadline;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return fail("out of memory");
    raw->interrupt_callback.callback = &PastDeadline;
    raw->interrupt_callback.opaque = &deadline;
    raw->probesize = kProbeSize;
    raw->max_analyze_duration = kAnalyzeDuration;
    // On failure avformat_open_input frees the context itself.
    int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (r < 0) return fail("not a readable media file (" + AvError(r) + ")");
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);

    r = avformat_find_stream_info(fmt.get(), nullptr);
    if (r < 0) return fail("stream information unreadable (" + AvError(r) + ")");

    const AVCodec* codec = nullptr;
    const int videoIndex = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoIndex < 0) return fail("no video stream");
    const AVStream* stream = fmt->streams[videoIndex];
    if (!codec) return fail("no decoder for the video codec");
    if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0)
        return fail("video stream has no picture size");

    std::unique_ptr<AVCodecContext, CodecFreer> dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), stream->codecpar) < 0)
        return fail("video decoder could not be set up");
    // Frame threading would hold pictures back until several packets were in; one thread gives the
    // first picture sooner.
    dec->thread_count = 1;
    dec->pkt_timebase = stream->time_base;
    r = avcodec_open2(dec.get(), codec, nullptr);
    if (r < 0) return fail("video decoder could not be opened (" + AvError(r) + ")");

    MediaInfo info;
    info.hasVideo = true;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.hasAudio = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    // The container's length is preferred, then the video stream's own; if neither is positive,
    // the packets are scanned.
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        info.duration = Seconds(stream->duration, stream->time_base);
    const bool needScan = info.duration <= 0.0;

    // One pass: decode until the first picture (proof the file plays) and, when the container
    // gave no length, keep reading to the end for the last packet's time.
    std::unique_ptr<AVPacket, PacketFreer> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!pkt || !frame) return fail("out of memory");
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    double lastEnd = 0.0;  // from timestamps
    double summed = 0.0;   // from packet durations, for streams without timestamps
    bool decoded = false;
    int packets = 0;
    // With a known length the loop stops at the first picture; otherwise it runs until reading
    // fails, normally at the end of the file.
    while (!decoded || needScan) {
        r = av_read_frame(fmt.get(), pkt.get());
        if (r < 0) break;
        if (pkt->stream_index == videoIndex) {
            ++packets;
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            const double dur = pkt->duration > 0 ? Seconds(pkt->duration, stream->time_base) : 0;
            summed += dur;
            // With time base 1/1000, start 500, ts 10500 and duration 40, this packet ends at
            // 10.04 s. The maximum is kept because reordered pictures make pts go up and down.
            if (ts != AV_NOPTS_VALUE)
                lastEnd = std::max(lastEnd, Seconds(ts - start, stream->time_base) + dur);
            // A rejected packet or a decoder that wants more input leaves decoded false, and the
            // next packet is tried. After the first picture nothing more is decoded.
            if (!decoded && avcodec_send_packet(dec.get(), pkt.get()) >= 0)
                decoded = avcodec_receive_frame(dec.get(), frame.get()) >= 0;
        }
        av_packet_unref(pkt.get());
        // Counts video packets only, and no longer applies once a picture has decoded, so a length
        // scan is not cut short.
        if (!decoded && packets >= kMaxPacketsForFirstFrame) break;
    }
    // A null packet drains the decoder: a very short clip may have its only picture still held
    // back for reordering.
    if (!decoded && avcodec_send_packet(dec.get(), nullptr) >= 0)
        decoded = avcodec_receive_frame(dec.get(), frame.get()) >= 0;
    if (!decoded) {
        if (Clock::now() > deadline) return fail("timed out before a picture decoded");
        return fail("no video frame decodes (file damaged or cut short)");
    }
    // Without timestamps lastEnd stays 0 and the sum decides: 250 packets of 0.04 s give 10 s. If
    // packets carry neither, the duration stays 0.
    if (needScan) info.duration = std::max(lastEnd, summed);
    return info;
}
