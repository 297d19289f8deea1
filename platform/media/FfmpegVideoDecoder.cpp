#include "platform/media/FfmpegVideoDecoder.h"

#include "platform/media/FfmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/media/FfmpegMedia.h"
#include "platform/media/VideoAudioResampler.h"
#include "platform/media/VideoRgbaConverter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOpenDeadline = std::chrono::seconds(5);
constexpr int64_t kProbeSize = 2 * 1024 * 1024;
constexpr int64_t kAnalyzeDuration = 2 * AV_TIME_BASE;
// While the audio back-end is about to run dry, pictures may pile up this far so the worker can
// reach sound that the file stores later than the pictures next to it. "About to run dry" is
// a few device buffers (1024 frames each): sound is decoded about as far ahead as pictures, so
// a higher mark would hold more pictures than the queue's own limit in every clip.
constexpr size_t kStarvedQueuedFrames = 24;
constexpr size_t kLowAudioFrames = FfmpegVideoDecoder::kSampleRate / 10;
// The worker sleeps until this many pictures fit and then decodes them in one go: a wake
// starts on cold caches, which at 480p slows decoding by about as much as converting a picture
// costs, so fewer wakes are cheaper in all (twelve rather than six: some 8% less CPU over a
// clip, for about 1.5 MB more resident while it plays).
constexpr size_t kPicturesPerWake = 12;
static_assert(kPicturesPerWake < FfmpegVideoDecoder::kMaxQueuedFrames,
              "a picture is left to show while the worker decodes the next ones");
// Spare RGBA buffers kept for reuse: the one a picture is converted into and the texture's.
constexpr size_t kMaxFreeBuffers = 2;
// Up to 720p one decoding thread keeps up many times over.
constexpr int kOneThreadPixels = 1280 * 720;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

double Seconds(int64_t ts, AVRational tb) {
    return static_cast<double>(ts) * av_q2d(tb);
}

}  // namespace

struct FfmpegVideoDecoder::Media {
    struct Interrupt {
        Clock::time_point deadline;
        const std::atomic<bool>* stop = nullptr;
    };
    static int Check(void* opaque) {
        const auto* i = static_cast<const Interrupt*>(opaque);
        return (i->stop->load() || Clock::now() > i->deadline) ? 1 : 0;
    }

    std::string path;
    Interrupt interrupt;
    std::unique_ptr<AVFormatContext, FormatCloser> fmt;
    std::unique_ptr<AVCodecContext, CodecFreer> video;
    std::unique_ptr<AVCodecContext, CodecFreer> audio;
    int videoIndex = -1;
    int audioIndex = -1;
    AVRational videoTb{1, 1};
    AVRational audioTb{1, 1};
    double origin = 0.0;  // start time of the pictures, seconds
    double frameDuration = 1.0 / 25.0;
    VideoAudioResampler resampler;
    std::unique_ptr<AVPacket, PacketFreer> pkt;
    std::unique_ptr<AVFrame, FrameFreer> frame;
    std::vector<int16_t> pcm;

    // Worker state, reset by each seek.
    double minPts = 0.0;   // pictures before this are preroll after a seek
    double nextPts = 0.0;  // for pictures without timestamps
    bool audioStartPending = true;
    size_t audioSkip = 0;  // stereo frames to drop before the seek target
    bool demuxDone = false;
};

void FfmpegVideoDecoder::AvFrameFree::operator()(AVFrame* f) const {
    av_frame_free(&f);
}

FfmpegVideoDecoder::FfmpegVideoDecoder() : rgba_(std::make_unique<VideoRgbaConverter>()) {}

FfmpegVideoDecoder::~FfmpegVideoDecoder() {
    Close();
}

bool FfmpegVideoDecoder::Open(const std::string& path, std::string* error) {
    Close();
    FfmpegMedia::QuietLog();
    auto fail = [&](const std::string& reason) {
        if (error) *error = "cannot open video \"" + path + "\": " + reason;
        return false;
    };

    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("file not found");
    if (std::filesystem::file_size(path, ec) == 0 || ec) return fail("file is empty");

    auto m = std::make_unique<Media>();
    m->path = path;
    stop_ = false;
    m->interrupt = {Clock::now() + kOpenDeadline, &stop_};
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return fail("out of memory");
    raw->interrupt_callback.callback = &Media::Check;
    raw->interrupt_callback.opaque = &m->interrupt;
    raw->probesize = kProbeSize;
    raw->max_analyze_duration = kAnalyzeDuration;
    int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (r < 0) return fail("not a readable media file (" + AvError(r) + ")");
    m->fmt.reset(raw);
    r = avformat_find_stream_info(m->fmt.get(), nullptr);
    if (r < 0) return fail("stream information unreadable (" + AvError(r) + ")");

    const AVCodec* vcodec = nullptr;
    m->videoIndex = av_find_best_stream(m->fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &vcodec, 0);
    if (m->videoIndex < 0) return fail("no video stream");
    if (!vcodec) return fail("no decoder for the video codec");
    AVStream* vs = m->fmt->streams[m->videoIndex];
    m->video.reset(avcodec_alloc_context3(vcodec));
    if (!m->video || avcodec_parameters_to_context(m->video.get(), vs->codecpar) < 0)
        return fail("video decoder could not be set up");
    // One thread decodes a clip of this app (480x640, 24 fps) in a few milliseconds a picture;
    // larger pictures get a second. Slice threads only: frame threads each hold pictures of
    // their own (memory) and hold back the first picture until every thread has a packet.
    const bool large = vs->codecpar->width * vs->codecpar->height > kOneThreadPixels;
    m->video->thread_count = large && std::thread::hardware_concurrency() > 1 ? 2 : 1;
    m->video->thread_type = FF_THREAD_SLICE;
    m->video->pkt_timebase = vs->time_base;
    r = avcodec_open2(m->video.get(), vcodec, nullptr);
    if (r < 0) return fail("video decoder could not be opened (" + AvError(r) + ")");
    m->videoTb = vs->time_base;

    const AVCodec* acodec = nullptr;
    const int audioIndex =
        av_find_best_stream(m->fmt.get(), AVMEDIA_TYPE_AUDIO, -1, m->videoIndex, &acodec, 0);
    if (audioIndex >= 0 && acodec) {
        AVStream* as = m->fmt->streams[audioIndex];
        std::string why;
        m->audio.reset(avcodec_alloc_context3(acodec));
        if (!m->audio || avcodec_parameters_to_context(m->audio.get(), as->codecpar) < 0) {
            why = "audio decoder could not be set up";
        } else {
            m->audio->pkt_timebase = as->time_base;
            if ((r = avcodec_open2(m->audio.get(), acodec, nullptr)) < 0)
                why = "audio decoder could not be opened (" + AvError(r) + ")";
            else
                m->resampler.Init(*m->audio, &why);
        }
        if (why.empty()) {
            m->audioIndex = audioIndex;
            m->audioTb = as->time_base;
        } else {
            m->audio.reset();
            FfmpegMedia::Warning("video \"" + path + "\" plays without sound: " + why);
        }
    }

    // The first picture is time 0; sound from before it is skipped, a later start is padded.
    if (vs->start_time != AV_NOPTS_VALUE)
        m->origin = Seconds(vs->start_time, vs->time_base);
    else if (m->fmt->start_time != AV_NOPTS_VALUE)
        m->origin = static_cast<double>(m->fmt->start_time) / AV_TIME_BASE;
    const AVRational rate = av_guess_frame_rate(m->fmt.get(), vs, nullptr);
    if (rate.num > 0 && rate.den > 0) m->frameDuration = 1.0 / av_q2d(rate);

    double duration = 0.0;
    if (m->fmt->duration != AV_NOPTS_VALUE && m->fmt->duration > 0)
        duration = static_cast<double>(m->fmt->duration) / AV_TIME_BASE;
    else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
        duration = Seconds(vs->duration, vs->time_base);
    else if (auto info =
                 FfmpegMedia::Probe(path, nullptr))  // reads the file through for its length
        duration = info->duration;

    m->pkt.reset(av_packet_alloc());
    m->frame.reset(av_frame_alloc());
    if (!m->pkt || !m->frame) return fail("out of memory");
    // From here on only Close stops reads; a long clip may take any time to play.
    m->interrupt.deadline = Clock::time_point::max();

    width_ = vs->codecpar->width;
    videoThreads_ = m->video->thread_count;
    height_ = vs->codecpar->height;
    duration_ = duration;
    hasAudio_ = m->audio != nullptr;
    {
        std::lock_guard lock(mu_);
        ClearQueuesLocked();
        ++generation_;
        seekPending_ = false;
        finished_ = false;
        audioPulled_ = false;
        audioBase_ = 0.0;
        audioRead_ = 0;
        dropped_ = 0;
    }
    media_ = std::move(m);
    worker_ = std::thread(&FfmpegVideoDecoder::Run, this);
    return true;
}

void FfmpegVideoDecoder::Close() {
    if (worker_.joinable()) {
        {
            // Under the lock so a worker about to wait cannot miss it.
            std::lock_guard lock(mu_);
            stop_ = true;
        }
        workCv_.notify_all();
        worker_.join();
    }
    media_.reset();
    std::lock_guard lock(mu_);
    ClearQueuesLocked();
    finished_ = false;
    width_ = height_ = 0;
    videoThreads_ = 0;
    duration_ = 0.0;
    hasAudio_ = false;
}

std::optional<VideoFrame> FfmpegVideoDecoder::PopFrameDueAt(double clockSeconds) {
    Queued due;
    std::vector<uint8_t> buffer;
    bool wake = false;
    {
        std::lock_guard lock(mu_);
        if (frames_.empty() || frames_.front().pts > clockSeconds) return std::nullopt;
        size_t newest = 0;
        while (newest + 1 < frames_.size() && frames_[newest + 1].pts <= clockSeconds) ++newest;
        dropped_ += newest;
        due = std::move(frames_[newest]);
        frames_.erase(frames_.begin(), frames_.begin() + static_cast<ptrdiff_t>(newest) + 1);
        wake = ShouldWakeLocked();
        if (!freeBuffers_.empty()) {
            buffer = std::move(freeBuffers_.back());
            freeBuffers_.pop_back();
        }
    }
    if (wake) workCv_.notify_one();

    // Converted here rather than on the worker: only the pictures shown are converted, the
    // queue holds the codec's smaller pictures, and the worker's caches keep the decoder's.
    const AVFrame& f = *due.frame;
    const size_t bytes = static_cast<size_t>(f.width) * f.height * 4;
    buffer.resize(bytes + VideoRgbaConverter::kSlackBytes);
    if (!rgba_->Convert(f, buffer.data())) {
        Recycle(VideoFrame{0.0, 0, 0, std::move(buffer)});
        return std::nullopt;
    }
    buffer.resize(bytes);  // keeps the slack as capacity for the next picture
    return VideoFrame{due.pts, f.width, f.height, std::move(buffer)};
}

void FfmpegVideoDecoder::Recycle(VideoFrame&& frame) {
    std::lock_guard lock(mu_);
    if (freeBuffers_.size() < kMaxFreeBuffers && frame.rgba.capacity() > 0)
        freeBuffers_.push_back(std::move(frame.rgba));
    frame.rgba = {};
}

size_t FfmpegVideoDecoder::ReadAudio(int16_t* out, size_t frames) {
    size_t n = 0;
    bool wake = false;
    {
        std::lock_guard lock(mu_);
        audioPulled_ = true;
        n = ring_.Read(out, frames);
        audioRead_ += n;
        wake = ShouldWakeLocked();
    }
    if (wake) workCv_.notify_one();
    return n;
}

double FfmpegVideoDecoder::AudioClock() const {
    std::lock_guard lock(mu_);
    return audioBase_ + static_cast<double>(audioRead_) / kSampleRate;
}

void FfmpegVideoDecoder::Seek(double seconds) {
    if (!media_) return;
    {
        std::lock_guard lock(mu_);
        ClearQueuesLocked();
        ++generation_;
        seekPending_ = true;
        seekTarget_ = std::max(0.0, seconds);
        finished_ = false;
        audioBase_ = seekTarget_;
        audioRead_ = 0;
    }
    workCv_.notify_all();
}

bool FfmpegVideoDecoder::AtEnd() const {
    if (!media_) return true;
    std::lock_guard lock(mu_);
    return finished_ && frames_.empty();
}

size_t FfmpegVideoDecoder::QueuedFrames() const {
    std::lock_guard lock(mu_);
    return frames_.size();
}

size_t FfmpegVideoDecoder::QueuedAudioFrames() const {
    std::lock_guard lock(mu_);
    return ring_.Size();
}

size_t FfmpegVideoDecoder::DroppedFrames() const {
    std::lock_guard lock(mu_);
    return dropped_;
}

void FfmpegVideoDecoder::ClearQueuesLocked() {
    frames_.clear();
    ring_.Clear();
}

bool FfmpegVideoDecoder::Interrupted(uint64_t generation) const {
    return stop_ || generation != generation_;
}

template <class Ready>
void FfmpegVideoDecoder::WaitLocked(std::unique_lock<std::mutex>& lock, Wait what, Ready ready) {
    while (!ready()) {
        waiting_ = what;
        workCv_.wait(lock);
    }
    waiting_ = Wait::None;
}

bool FfmpegVideoDecoder::PictureRoomLocked(size_t pictures) const {
    const bool starving = hasAudio_ && audioPulled_ && ring_.Size() < kLowAudioFrames;
    return frames_.size() + pictures <= (starving ? kStarvedQueuedFrames : kMaxQueuedFrames);
}

bool FfmpegVideoDecoder::SoundRoomLocked() const {
    return ring_.Free() >= soundChunk_ || !audioPulled_ || frames_.empty();
}

bool FfmpegVideoDecoder::ShouldWakeLocked() {
    // Taking pictures or sound only ever makes room, so one wake per wait is enough; stop,
    // seek and close wake the worker on their own. A worker waiting for pictures is woken once
    // kPicturesPerWake fit, so it decodes them in a row rather than waking for each.
    const bool go = (waiting_ == Wait::PictureRoom && PictureRoomLocked(kPicturesPerWake)) ||
                    (waiting_ == Wait::SoundRoom && SoundRoomLocked());
    if (go) waiting_ = Wait::None;
    return go;
}

void FfmpegVideoDecoder::Run() {
    Media& m = *media_;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mu_);
        generation = generation_;
    }
    while (!stop_) {
        {
            std::unique_lock lock(mu_);
            if (!seekPending_ && m.demuxDone) {
                finished_ = true;
                workCv_.wait(lock, [&] { return stop_ || seekPending_; });
            }
            if (stop_) break;
            if (seekPending_) {
                seekPending_ = false;
                generation = generation_;
                const double target = seekTarget_;
                lock.unlock();
                DoSeek(target);
                continue;
            }
        }
        if (!ReadPacket()) {
            if (DecodeVideo(true, generation) && m.audio) DecodeAudio(true, generation);
            m.demuxDone = true;
            continue;
        }
        const int index = m.pkt->stream_index;
        if (index == m.videoIndex) {
            avcodec_send_packet(m.video.get(), m.pkt.get());
            av_packet_unref(m.pkt.get());
            DecodeVideo(false, generation);
        } else if (index == m.audioIndex) {
            avcodec_send_packet(m.audio.get(), m.pkt.get());
            av_packet_unref(m.pkt.get());
            DecodeAudio(false, generation);
        } else {
            av_packet_unref(m.pkt.get());
        }
    }
}

bool FfmpegVideoDecoder::ReadPacket() {
    Media& m = *media_;
    const int r = av_read_frame(m.fmt.get(), m.pkt.get());
    if (r >= 0) return true;
    if (r != AVERROR_EOF && !stop_)
        FfmpegMedia::Warning("video \"" + m.path + "\" ends early: " + AvError(r));
    return false;
}

bool FfmpegVideoDecoder::DecodeVideo(bool flush, uint64_t generation) {
    Media& m = *media_;
    if (flush) avcodec_send_packet(m.video.get(), nullptr);
    while (avcodec_receive_frame(m.video.get(), m.frame.get()) >= 0) {
        const bool kept = PushPicture(generation);
        av_frame_unref(m.frame.get());
        if (!kept) return false;
    }
    return true;
}

bool FfmpegVideoDecoder::PushPicture(uint64_t generation) {
    Media& m = *media_;
    const AVFrame* f = m.frame.get();
    const int64_t ts = f->best_effort_timestamp;
    const double pts = ts != AV_NOPTS_VALUE ? Seconds(ts, m.videoTb) - m.origin : m.nextPts;
    m.nextPts = pts + m.frameDuration;
    if (pts < m.minPts - m.frameDuration / 2) return true;
    if (f->width <= 0 || f->height <= 0 || !VideoRgbaConverter::Supports(f->format)) return true;

    // The queue takes the codec's reference; its buffer returns to the codec's pool once the
    // picture is converted or dropped.
    Queued q{pts, std::unique_ptr<AVFrame, AvFrameFree>(av_frame_alloc())};
    if (!q.frame) return true;
    std::unique_lock lock(mu_);
    WaitLocked(lock, Wait::PictureRoom,
               [&] { return Interrupted(generation) || PictureRoomLocked(1); });
    if (Interrupted(generation)) return false;
    av_frame_move_ref(q.frame.get(), m.frame.get());
    frames_.push_back(std::move(q));
    return true;
}

bool FfmpegVideoDecoder::DecodeAudio(bool flush, uint64_t generation) {
    Media& m = *media_;
    if (flush) avcodec_send_packet(m.audio.get(), nullptr);
    while (avcodec_receive_frame(m.audio.get(), m.frame.get()) >= 0) {
        if (m.audioStartPending) {
            // Line the sound up with the pictures: pad silence before a late start, skip
            // what lies before the first picture or the seek target.
            m.audioStartPending = false;
            const int64_t ts = m.frame->best_effort_timestamp;
            const double offset =
                ts != AV_NOPTS_VALUE ? Seconds(ts, m.audioTb) - m.origin - m.minPts : 0.0;
            const long long shift = std::llround(offset * kSampleRate);
            if (shift > 0) {
                const std::vector<int16_t> silence(static_cast<size_t>(shift) * kChannels, 0);
                if (!PushSound(silence.data(), static_cast<size_t>(shift), generation)) {
                    av_frame_unref(m.frame.get());
                    return false;
                }
            } else {
                m.audioSkip = static_cast<size_t>(-shift);
            }
        }
        size_t n = m.resampler.Convert(m.frame.get(), &m.pcm);
        av_frame_unref(m.frame.get());
        const int16_t* samples = m.pcm.data();
        const size_t skip = std::min(n, m.audioSkip);
        m.audioSkip -= skip;
        samples += skip * kChannels;
        n -= skip;
        if (n > 0 && !PushSound(samples, n, generation)) return false;
    }
    if (flush) {
        const size_t n = m.resampler.Convert(nullptr, &m.pcm);
        if (n > 0 && !PushSound(m.pcm.data(), n, generation)) return false;
    }
    return true;
}

bool FfmpegVideoDecoder::PushSound(const int16_t* samples, size_t frames, uint64_t generation) {
    std::unique_lock lock(mu_);
    while (frames > 0) {
        const size_t chunk = std::min(frames, ring_.Capacity());
        // Wait for room only while someone plays the sound and pictures are queued; otherwise
        // the oldest sound gives way, so a picture-only consumer never stalls the worker.
        soundChunk_ = chunk;
        WaitLocked(lock, Wait::SoundRoom,
                   [&] { return Interrupted(generation) || SoundRoomLocked(); });
        if (Interrupted(generation)) return false;
        if (ring_.Free() < chunk) ring_.DropOldest(chunk - ring_.Free());
        ring_.Write(samples, chunk);
        samples += chunk * kChannels;
        frames -= chunk;
    }
    return true;
}

void FfmpegVideoDecoder::DoSeek(double seconds) {
    Media& m = *media_;
    const int64_t ts = std::llround((m.origin + seconds) * AV_TIME_BASE);
    int r = av_seek_frame(m.fmt.get(), -1, ts, AVSEEK_FLAG_BACKWARD);
    if (r < 0) r = avformat_seek_file(m.fmt.get(), -1, INT64_MIN, ts, ts, 0);
    if (r < 0) FfmpegMedia::Warning("cannot seek in video \"" + m.path + "\": " + AvError(r));
    avcodec_flush_buffers(m.video.get());
    if (m.audio) avcodec_flush_buffers(m.audio.get());
    m.resampler.Reset();
    m.minPts = seconds;
    m.nextPts = seconds;
    m.audioStartPending = true;
    m.audioSkip = 0;
    m.demuxDone = false;
}
