"""Frames of a letter clip, drawn with PIL, and the contrast rule for every text on them.

A clip draws the capital and the small letter stroke by stroke (the tracing pages' stroke
data, so the pen moves as the child will), each turning into the reader's font when its last
stroke is done; then the word's picture pops in and the word is written under it with its
first letter in the letter's colour. `frames()` yields raw RGB frames for ffmpeg.

Colours: a pale card of the letter's hue behind everything; the letters and the word's first
letter in a deep shade of the same hue; the rest of the word in near-black. Every text colour
is checked against its background with the WCAG 2 contrast ratio.
"""

import colorsys
import math

from PIL import Image, ImageDraw, ImageFont

W, H, FPS = 480, 640, 24
MIN_CONTRAST = 4.5
WORD_INK = (31, 41, 55)

LETTER_SIZE = 230        # font size of the big letters
LETTER_BASE = 238        # their baseline
LETTER_X = (150, 334)    # centres of the capital and the small letter
PEN = 30                 # pen width of a drawn stroke
PICTURE = 220            # side of the word's picture on the clip
PICTURE_TOP = 296
WORD_SIZE = 84
WORD_BASE = 596

# Writing lines of the stroke box (tools/make-content.d/strokes.py): y runs down.
CAP, XH, BASE, DESC = 0.12, 0.42, 0.80, 0.97


# ---------------------------------------------------------------- contrast

def luminance(rgb):
    def lin(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return "#%02X%02X%02X" % rgb


def hsv(h, s, v):
    return tuple(round(c * 255) for c in colorsys.hsv_to_rgb(h, s, v))


def palette(letter_colour):
    """(card, ink) for a letter colour 'RRGGBB': a pale card and the deepest-needed shade of
    the same hue that reads on it with margin over the minimum (video coding blurs edges)."""
    h, _, _ = colorsys.rgb_to_hsv(*(c / 255.0 for c in hex_rgb(letter_colour)))
    card = hsv(h, 0.14, 1.0)
    v = 0.80
    ink = hsv(h, 0.9, v)
    while contrast(ink, card) < MIN_CONTRAST + 1.0:
        v -= 0.02
        ink = hsv(h, 0.9, v)
    return card, ink


# ---------------------------------------------------------------- geometry

class Fonts:
    def __init__(self, bold):
        self.bold = bold
        self.sizes = {}
        self.letter = ImageFont.truetype(bold, LETTER_SIZE)
        self.word = self.sized(WORD_SIZE)
        self.cap_h = -self.letter.getbbox("H", anchor="ls")[1]
        self.x_h = -self.letter.getbbox("x", anchor="ls")[1]
        self.asc = -self.letter.getbbox("l", anchor="ls")[1]
        self.desc = self.letter.getbbox("p", anchor="ls")[3]


    def sized(self, size):
        if size not in self.sizes:
            self.sizes[size] = ImageFont.truetype(self.bold, size)
        return self.sizes[size]


def box_to_px(fonts, ch, cx):
    """Map a point of the stroke box onto the big letter drawn at centre cx: capitals scale
    cap line to baseline; small letters scale x-height band, ascender and descender apart so
    the pen runs over the reader's font, whose x-height is larger than the box's."""
    base = LETTER_BASE
    if ch.isupper():
        k = fonts.cap_h / (BASE - CAP)

        def f(x, y):
            return cx + (x - 0.5) * k, base - (BASE - y) * k
        return f
    kx = fonts.x_h / (BASE - XH)

    def f(x, y):
        if y >= BASE:
            py = base + (y - BASE) / (DESC - BASE) * fonts.desc
        elif y >= XH:
            py = base - (BASE - y) * kx
        else:
            py = base - fonts.x_h - (XH - y) / (XH - CAP) * (fonts.asc - fonts.x_h)
        return cx + (x - 0.5) * kx, py
    return f


def path_length(pts):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def partial(pts, part):
    """The first `part` (0..1) of a polyline by length."""
    if part >= 1.0:
        return pts
    goal = path_length(pts) * part
    out = [pts[0]]
    for a, b in zip(pts, pts[1:]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        if seg >= goal:
            t = goal / seg if seg else 0.0
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            return out
        goal -= seg
        out.append(b)
    return out


# ---------------------------------------------------------------- timeline

PEN_SPEED = 620.0   # pixels per second
PEN_LIFT = 0.14     # seconds between strokes
MORPH = 0.25        # seconds from the pen's letter to the font's letter


class LetterDrawing:
    """One big letter: strokes in pixels, when each is drawn, and the glyph it turns into."""

    def __init__(self, fonts, ch, cx, strokes, start):
        self.ch, self.cx, self.start = ch, cx, start
        to_px = box_to_px(fonts, ch, cx)
        self.strokes = [[to_px(x, y) for x, y in s] for s in (strokes or [])]
        self.times = []
        t = start
        for s in self.strokes:
            d = max(0.12, path_length(s) / PEN_SPEED)
            self.times.append((t, t + d))
            t += d + PEN_LIFT
        # Without stroke data the letter is wiped in from the left.
        self.wipe = None if self.strokes else (start, start + 0.9)
        self.done = (self.times[-1][1] if self.times else self.wipe[1])
        self.end = self.done + MORPH
        box = fonts.letter.getbbox(ch, anchor="ls")
        self.glyph_x = cx - (box[0] + box[2]) / 2.0
        self.glyph_box = (round(self.glyph_x + box[0]), LETTER_BASE + box[1],
                          round(self.glyph_x + box[2]), LETTER_BASE + box[3])


def drawings(fonts, letter, strokes_of):
    upper = LetterDrawing(fonts, letter, LETTER_X[0], strokes_of(letter), 0.25)
    lower = LetterDrawing(fonts, letter.lower(), LETTER_X[1], strokes_of(letter.lower()),
                          upper.end + 0.1)
    return upper, lower


def drawing_end(bold_font, letter, strokes_of):
    """When both letters stand in the reader's font, in seconds from the clip's start."""
    return drawings(Fonts(bold_font), letter, strokes_of)[1].end


# ---------------------------------------------------------------- frames

def ease_out_back(t):
    t = min(1.0, max(0.0, t))
    c = 1.6
    return 1 + (c + 1) * (t - 1) ** 3 + c * (t - 1) ** 2


def draw_letter(img, fonts, drawing, t, ink):
    if t < drawing.start:
        return
    morph = min(1.0, max(0.0, (t - drawing.done) / MORPH))
    # Once the pen is done the font's letter stands at full strength and the pen's strokes fade
    # over it, so the letter never reads fainter than its ink.
    if morph > 0:
        ImageDraw.Draw(img).text((drawing.glyph_x, LETTER_BASE), drawing.ch, font=fonts.letter,
                                 fill=ink + (255,), anchor="ls")
    if morph < 1.0:
        pen_layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        pd = ImageDraw.Draw(pen_layer)
        tip = None
        if drawing.wipe:
            a, b = drawing.wipe
            part = min(1.0, max(0.0, (t - a) / (b - a)))
            x0, y0, x1, y1 = drawing.glyph_box
            edge = x0 + (x1 - x0 + 4) * part
            mask = Image.new("L", (W, H), 0)
            ImageDraw.Draw(mask).text((drawing.glyph_x, LETTER_BASE), drawing.ch,
                                      font=fonts.letter, fill=255, anchor="ls")
            ImageDraw.Draw(mask).rectangle((round(edge), 0, W, H), fill=0)
            pen_layer.paste(ink + (255,), (0, 0), mask)
            if part < 1.0:
                tip = (edge, (y0 + y1) / 2)
        else:
            r = PEN / 2
            for s, (a, b) in zip(drawing.strokes, drawing.times):
                if t < a:
                    break
                pts = partial(s, (t - a) / (b - a))
                if len(pts) > 1:
                    pd.line(pts, fill=ink + (255,), width=PEN, joint="curve")
                for x, y in (pts[0], pts[-1]):
                    pd.ellipse((x - r, y - r, x + r, y + r), fill=ink + (255,))
                if t < b:
                    tip = pts[-1]
        if tip:
            x, y = tip
            pd.ellipse((x - 9, y - 9, x + 9, y + 9), fill=(255, 255, 255, 255),
                       outline=ink + (255,), width=4)
        if morph > 0:
            pen_layer.putalpha(pen_layer.getchannel("A").point(lambda v: round(v * (1 - morph))))
        img.alpha_composite(pen_layer)


PULSE = 0.45   # seconds the first letter swells as the voice says the word
WRITE = 0.07   # seconds between the word's letters as it is written


def draw_word(img, fonts, word, t0, said, t, ink):
    """The word, written letter by letter at full strength (no fading text: it reads at its
    contrast from the first frame it shows)."""
    if t < t0:
        return
    shown = 1 + int((t - t0) / WRITE)
    alpha = 255
    head, rest = word[0], word[1:shown]
    full = fonts.word.getlength(word)
    x = (W - full) / 2.0
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ld = ImageDraw.Draw(layer)
    head_w = fonts.word.getlength(head)
    swell = math.sin(math.pi * (t - said) / PULSE) if said <= t <= said + PULSE else 0.0
    ld.text((x + head_w / 2, WORD_BASE), head, font=fonts.sized(round(WORD_SIZE * (1 + 0.22 * swell))),
            fill=ink + (alpha,), anchor="ms")
    ld.text((x + head_w, WORD_BASE), rest, font=fonts.word, fill=WORD_INK + (alpha,), anchor="ls")
    # A bar under the first letter marks it for children who do not yet tell colours apart.
    ld.rounded_rectangle((round(x + 2), WORD_BASE + 24, round(x + head_w - 2), WORD_BASE + 32),
                         radius=4, fill=ink + (alpha,))
    img.alpha_composite(layer)


def frames(letter, word, letter_colour, picture, strokes_of, bold_font, is_for, said, length):
    """Yield (length * FPS) RGB frames as bytes. picture: RGBA PIL image of the word; is_for:
    when the voice starts "B is for ball." (the picture pops in just before it); said: when it
    says "ball" (the word is written by then and its first letter swells)."""
    fonts = Fonts(bold_font)
    card, ink = palette(letter_colour)
    upper, lower = drawings(fonts, letter, strokes_of)
    plan = {"upper": upper, "lower": lower, "picture": is_for - 0.15,
            "word": min(is_for + 0.35, said - 0.2), "said": said}
    base = Image.new("RGBA", (W, H), card + (255,))
    pic_cache = {}
    for n in range(round(length * FPS)):
        t = n / FPS
        img = base.copy()
        draw_letter(img, fonts, plan["upper"], t, ink)
        draw_letter(img, fonts, plan["lower"], t, ink)
        if t >= plan["picture"]:
            k = ease_out_back((t - plan["picture"]) / 0.35)
            side = max(1, round(PICTURE * k))
            if side not in pic_cache:
                pic_cache[side] = picture.resize((side, side), Image.LANCZOS)
            p = pic_cache[side]
            cx, cy = W // 2, PICTURE_TOP + PICTURE // 2
            img.alpha_composite(p, (cx - side // 2, cy - side // 2))
        draw_word(img, fonts, word, plan["word"], plan["said"], t, ink)
        yield img.convert("RGB").tobytes()


def text_pairs(letter, word, letter_colour):
    """(what, text colour, background, ratio) of every text on the letter's clip."""
    card, ink = palette(letter_colour)
    return [("clip %s%s letters" % (letter, letter.lower()), ink, card, contrast(ink, card)),
            ("clip %r first letter" % word, ink, card, contrast(ink, card)),
            ("clip %r rest" % word, WORD_INK, card, contrast(WORD_INK, card))]


def word_fits(bold_font, word):
    """The word must fit across the clip with a margin."""
    return ImageFont.truetype(bold_font, WORD_SIZE).getlength(word) <= W - 24
