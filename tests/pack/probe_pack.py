"""Probe the packaged clips and recordings with ffprobe and ffmpeg, independently of the
generator: every clip runs 6-8 s as H.264 480x640 at 24 fps with an AAC voice that is heard and
not clipped, and content.json's lengths agree; the texts of its last frame, as decoded, reach
4.5:1 against the card; every letter's recordings hold sound.

Usage: probe_pack.py ASSETS_DIR   (exit status 1 and one line per fault when anything is off)
"""

import array
import json
import os
import re
import subprocess
import sys
import wave

CLIP_SECONDS = (6.0, 8.0)
VOICE_MEAN_DB = -35.0   # a clip's whole voice track, silence included, measures louder
VOICE_PEAK_DB = -0.3    # a peak at full scale means the voice was clipped
RECORDING_RMS = 0.02    # of full scale; espeak-ng's speech lands near 0.15
SILENCE_RMS = 0.003
MIN_CONTRAST = 4.5
W, H = 480, 640
# Where the last frame of a clip has its texts: the big letters, and the word under the picture.
LETTERS_BAND = (30, 310)
WORD_BAND = (530, 632)


def luminance(rgb):
    def lin(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def last_frame(path, length):
    return subprocess.run(["ffmpeg", "-v", "error", "-ss", "%.2f" % (length - 0.3), "-i", path,
                           "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          stdout=subprocess.PIPE, check=True).stdout


def ink_of(frame, card, band, columns=None):
    """The text colour in a band of rows: the per-channel median of the pixels that stand out
    clearly from the card (anti-aliased edges left out), or None when there is no text."""
    picked = []
    for y in range(*band):
        row = frame[y * W * 3:(y + 1) * W * 3]
        for x in range(W) if columns is None else range(*columns):
            px = tuple(row[x * 3:x * 3 + 3])
            if contrast(px, card) > 3.0:
                picked.append((x, px))
    if not picked:
        return None, []
    mid = len(picked) // 2
    return tuple(sorted(p[1][c] for p in picked)[mid] for c in range(3)), picked


def probe_texts(name, frame, faults):
    card = tuple(frame[(5 * W + 5) * 3:(5 * W + 5) * 3 + 3])
    letters, _ = ink_of(frame, card, LETTERS_BAND)
    word, pixels = ink_of(frame, card, WORD_BAND)
    if letters is None or word is None:
        faults.append("%s: no letters or no word on the last frame" % name)
        return
    xs = [x for x, _ in pixels]
    left, right = min(xs), max(xs)
    # The word's first letter, in the letter's colour: the leftmost part of the word.
    head, _ = ink_of(frame, card, WORD_BAND, (left, left + max(2, (right - left) * 8 // 100)))
    for what, ink in (("letters", letters), ("word", word), ("first letter", head)):
        ratio = contrast(ink, card)
        if ratio < MIN_CONTRAST:
            faults.append("%s: %s #%02X%02X%02X on #%02X%02X%02X reach only %.2f:1" % (
                (name, what) + ink + card + (ratio,)))


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "format=duration:stream=codec_type,codec_name,width,height,r_frame_rate",
                          "-of", "json", path], stdout=subprocess.PIPE, check=True).stdout
    return json.loads(out)


def volumes(path, start=None, length=None):
    args = ["ffmpeg", "-hide_banner", "-nostdin"]
    if start is not None:
        args += ["-ss", "%.2f" % start, "-t", "%.2f" % length]
    args += ["-i", path, "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-"]
    err = subprocess.run(args, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL).stderr.decode()
    found = dict(re.findall(r"(mean|max)_volume: (-?[0-9.]+|-inf) dB", err))
    return tuple(-999.0 if found.get(k, "-inf") == "-inf" else float(found[k])
                 for k in ("mean", "max"))


def rms(path):
    with wave.open(path, "rb") as w:
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if not data:
        return 0.0
    return (sum(v * v for v in data) / len(data)) ** 0.5 / 32768.0


def probe_clip(path, recorded_length, faults):
    name = os.path.relpath(path, os.path.dirname(os.path.dirname(path)))
    info = probe(path)
    length = float(info["format"]["duration"])
    if not CLIP_SECONDS[0] <= length <= CLIP_SECONDS[1]:
        faults.append("%s: runs %.2f s, want %g-%g s" % (name, length, *CLIP_SECONDS))
    if recorded_length is None or abs(recorded_length - length) > 0.01:
        faults.append("%s: content.json says %s s, the file runs %.3f s" % (
            name, recorded_length, length))
    streams = {s["codec_type"]: s for s in info["streams"]}
    v, a = streams.get("video"), streams.get("audio")
    if not v or (v["codec_name"], v["width"], v["height"], v["r_frame_rate"]) != (
            "h264", 480, 640, "24/1"):
        faults.append("%s: video is %s, want h264 480x640 24/1" % (name, v))
    if not a or a["codec_name"] != "aac":
        faults.append("%s: no AAC voice track" % name)
        return
    mean, peak = volumes(path)
    if mean < VOICE_MEAN_DB:
        faults.append("%s: voice is silent or faint (mean %.1f dB, want %.0f dB or more)" % (
            name, mean, VOICE_MEAN_DB))
    if peak > VOICE_PEAK_DB:
        faults.append("%s: voice peaks at %.1f dB (clipped)" % (name, peak))
    probe_texts(name, last_frame(path, length), faults)
    # The voice speaks in the first half (name and sound) and the second (the word).
    for start in (0.0, length / 2):
        part, _ = volumes(path, start, length / 2)
        if part < VOICE_MEAN_DB - 5:
            faults.append("%s: no voice from %.1f s to %.1f s (mean %.1f dB)" % (
                name, start, start + length / 2, part))


def main(assets):
    with open(os.path.join(assets, "content.json"), encoding="utf-8") as f:
        content = json.load(f)
    faults = []
    clips = [(os.path.join(assets, rel), m["length"]) for rel, m in content["media"].items()
             if m["kind"] == "video"]
    clips += [(os.path.join(assets, "server", name), m["length"])
              for name, m in content["server"]["files"].items()]
    on_disk = {os.path.join(assets, d, f) for d in ("clips", "server")
               for f in os.listdir(os.path.join(assets, d)) if f.endswith(".mp4")}
    if {p for p, _ in clips} != on_disk or len(on_disk) != 26:
        faults.append("clips on disk and in content.json differ, or not 26: %d on disk" %
                      len(on_disk))
    for path, length in sorted(clips):
        probe_clip(path, length, faults)

    members = ("nameSound", "phonicSound", "wordSound")
    for entry in content["letters"]:
        for member in members:
            path = os.path.join(assets, entry[member])
            level = rms(path)
            if level < RECORDING_RMS:
                faults.append("letters %s.%s: %s is silent or faint (RMS %.4f)" % (
                    entry["letter"], member, entry[member], level))
    # The quiz's sound says the name, then the sound: two pieces with a pause between.
    for video in content["videoAsset"]["dataList"]:
        if not video["SoundClip"]:
            continue
        path = os.path.join(assets, video["SoundClip"])
        with wave.open(path, "rb") as w:
            rate = w.getframerate()
            data = array.array("h")
            data.frombytes(w.readframes(w.getnframes()))
        window = rate // 50
        loud = [(sum(v * v for v in data[i:i + window]) / window) ** 0.5 / 32768.0 > SILENCE_RMS
                for i in range(0, len(data) - window, window)]
        runs = "".join("1" if x else "0" for x in loud).strip("0")
        pieces = [r for r in re.split("0{5,}", runs) if r]
        if len(pieces) < 2:
            faults.append("%s: %d spoken piece(s), want the name and the sound" % (
                video["SoundClip"], len(pieces)))

    for line in faults:
        print("probe_pack: " + line)
    print("probe_pack: %d clips, %d letters, %d fault(s)" % (
        len(clips), len(content["letters"]), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "assets"))
