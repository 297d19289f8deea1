/*
 * Loads a still picture by treating it as a one-frame video: open the file, decode the first frame
 * of its best video stream, convert it to RGBA. The size is checked against maxSide twice, on the
 * header's claim and on the decoded frame. The output is written only after everything has
 * succeeded, so a failure leaves it as it was.
 */
#include "platform/media/FfmpegHandles.h"
#include "platform/media/FfmpegMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A picture is one frame; a file that needs more packets than this is not a picture.
constexpr int kMaxPackets = 16;
}  // namespace

bool FfmpegMedia::ReadPicture(const std::string& path, int maxSide, MediaPicture* out,
                              std::string* error) {
    QuietLog();
    auto fail = [&](const std::string& reason) {
        if (error) *error = "cannot read picture \"" + path + "\": " + reason;
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("file not found");

    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return fail("not a readable picture");
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
    if (avformat_find_stream_info(fmt.get(), nullptr) < 0) return fail("unreadable");
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return fail("no picture in the file");
    const AVCodecParameters* par = fmt->streams[index]->codecpar;
    if (par->width <= 0 || par->height <= 0) return fail("no picture size");
    // Rejects an oversized picture before a decoder is set up for it.
    if (par->width > maxSide || par->height > maxSide) return fail("picture too large");

    std::unique_ptr<AVCodecContext, CodecFreer> dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), par) < 0) return fail("no decoder");
    dec->thread_count = 1;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) return fail("decoder could not be opened");

    std::unique_ptr<AVPacket, PacketFreer> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!pkt || !frame) return fail("out of memory");
    bool decoded = false;
    // Only packets of the chosen stream count towards the limit; a failed decode moves on to the
    // next packet.
    for (int packets = 0; !decoded && packets < kMaxPackets;) {
        if (av_read_frame(fmt.get(), pkt.get()) < 0) break;
        if (pkt->stream_index == index) {
            ++packets;
            if (avcodec_send_packet(dec.get(), pkt.get()) >= 0)
                decoded = avcodec_receive_frame(dec.get(), frame.get()) >= 0;
        }
        av_packet_unref(pkt.get());
    }
    // Some decoders release a frame only when told that no more input follows, which the null
    // packet does.
    if (!decoded && avcodec_send_packet(dec.get(), nullptr) >= 0)
        decoded = avcodec_receive_frame(dec.get(), frame.get()) >= 0;
    if (!decoded) return fail("no picture decodes (file damaged?)");

    const int w = frame->width, h = frame->height;
    // The decoded frame may differ from the header, and the buffer below is sized from the frame.
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return fail("bad picture size");
    // Source and target sizes are equal, so this changes the pixel format and does not scale.
    std::unique_ptr<SwsContext, SwsFreer> sws(
        sws_getContext(w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                       SWS_POINT, nullptr, nullptr, nullptr));
    if (!sws) return fail("unsupported pixel format");
    // The cast comes first so the product is formed in size_t: 30000 x 30000 x 4 is 3.6 billion,
    // too much for a 32-bit int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding: a picture 100 pixels wide takes 400 bytes a row.
    int dstStride[4] = {w * 4, 0, 0, 0};
    // sws_scale returns the number of rows written, so anything other than h means an incomplete
    // picture.
    if (sws_scale(sws.get(), frame->data, frame->linesize, 0, h, dst, dstStride) != h)
        return fail("conversion failed");
    out->width = w;
    out->height = h;
    out->rgba = std::move(rgba);
    return true;
}
