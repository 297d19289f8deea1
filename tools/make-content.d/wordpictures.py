"""Pictures of the letters' words (a ball for B), rendered with PIL at build time.

Most come from Noto Color Emoji, a bitmap font with one strike at 109 px: the glyph is drawn
at that size, cropped and scaled. Words without a fitting emoji are drawn from shapes. Only the
rendered PNGs ship; the emoji font stays on the build machine.

Needs python3-pil (use /usr/bin/python3) and fonts-noto-color-emoji.
"""

from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_STRIKE = 109  # the only size the bitmap font has
SIZE = 256          # shipped picture: SIZE x SIZE RGBA, transparent around the picture
MARGIN = 8

# The word's picture: an emoji, or the name of a drawing below.
EMOJI = {
    "apple": "\U0001F34E", "ball": "\u26BD", "cat": "\U0001F431", "dog": "\U0001F436",
    "egg": "\U0001F95A", "fish": "\U0001F41F", "goat": "\U0001F410", "hat": "\U0001F3A9",
    "kite": "\U0001FA81", "lion": "\U0001F981", "moon": "\U0001F319", "nest": "\U0001FABA",
    "owl": "\U0001F989", "pig": "\U0001F437", "queen": "\U0001F478", "rain": "\U0001F327",
    "sun": "\u2600", "tree": "\U0001F333", "umbrella": "\u2602", "van": "\U0001F690",
    "whale": "\U0001F433", "yo-yo": "\U0001FA80", "zebra": "\U0001F993",
}
DRAWN = {"igloo", "jam", "xylophone"}


def emoji_image(char):
    font = ImageFont.truetype(EMOJI_FONT, EMOJI_STRIKE)
    canvas = Image.new("RGBA", (EMOJI_STRIKE * 2, EMOJI_STRIKE * 2), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((EMOJI_STRIKE // 2, EMOJI_STRIKE // 2), char, font=font,
                                embedded_color=True)
    box = canvas.getchannel("A").getbbox()
    if box is None:
        raise ValueError("emoji U+%04X draws nothing" % ord(char[0]))
    return canvas.crop(box)


def fit(img):
    """Scale a picture to fill SIZE x SIZE (less the margin), centred, aspect kept."""
    room = SIZE - 2 * MARGIN
    scale = room / max(img.width, img.height)
    w, h = max(1, round(img.width * scale)), max(1, round(img.height * scale))
    out = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    out.alpha_composite(img.resize((w, h), Image.LANCZOS), ((SIZE - w) // 2, (SIZE - h) // 2))
    return out


def supersampled(draw_fn):
    """Draw at 4x and scale down, for smooth edges."""
    k = 4
    big = Image.new("RGBA", (SIZE * k, SIZE * k), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(big), k)
    return big.resize((SIZE, SIZE), Image.LANCZOS)


def draw_igloo(d, k):
    def s(*v):
        return [round(x * k) for x in v]
    ink = (60, 90, 130, 255)
    d.rectangle(s(12, 200, 244, 214), fill=(214, 234, 248, 255))             # snow
    d.pieslice(s(28, 56, 228, 344), 180, 360, fill=(245, 250, 255, 255), outline=ink,
               width=5 * k)
    d.line(s(28, 200, 228, 200), fill=ink, width=5 * k)
    for y, r in ((152, 96), (108, 76)):                                       # rows of blocks
        d.arc(s(128 - r - 4, 200 - r - 4 - (200 - y) // 3, 128 + r + 4, 200 + r + 4),
              200, 340, fill=ink, width=3 * k)
    for x0, y0, x1, y1 in ((78, 160, 72, 198), (178, 160, 184, 198), (128, 110, 128, 146),
                           (92, 120, 86, 150), (164, 120, 170, 150)):
        d.line(s(x0, y0, x1, y1), fill=ink, width=3 * k)
    d.pieslice(s(98, 150, 158, 250), 180, 360, fill=(40, 60, 90, 255))       # door
    d.rectangle(s(98, 199, 158, 202), fill=(40, 60, 90, 255))


def draw_jam(d, k):
    def s(*v):
        return [round(x * k) for x in v]
    d.rounded_rectangle(s(56, 70, 200, 236), radius=28 * k, fill=(200, 225, 235, 255),
                        outline=(90, 120, 140, 255), width=5 * k)              # glass
    d.rounded_rectangle(s(66, 104, 190, 226), radius=20 * k, fill=(196, 30, 58, 255))  # jam
    for x, y in ((92, 132), (150, 150), (118, 190), (168, 206), (84, 200)):
        d.ellipse(s(x - 7, y - 5, x + 7, y + 5), fill=(150, 16, 40, 255))     # fruit bits
    d.rounded_rectangle(s(80, 146, 176, 196), radius=8 * k, fill=(255, 248, 225, 255),
                        outline=(150, 110, 60, 255), width=3 * k)              # label
    d.ellipse(s(112, 156, 144, 188), fill=(214, 40, 60, 255))                # strawberry
    d.polygon(s(118, 160, 128, 152, 138, 160, 128, 166), fill=(60, 150, 60, 255))
    d.rounded_rectangle(s(48, 40, 208, 80), radius=10 * k, fill=(230, 70, 70, 255),
                        outline=(140, 30, 30, 255), width=4 * k)               # lid
    for x in range(64, 200, 16):                                              # gingham
        d.line(s(x, 44, x, 76), fill=(255, 255, 255, 255), width=4 * k)


def draw_xylophone(d, k):
    def s(*v):
        return [round(x * k) for x in v]
    colours = [(229, 57, 53), (251, 140, 0), (253, 216, 53), (67, 160, 71), (30, 136, 229),
               (94, 53, 177), (216, 27, 96)]
    d.polygon(s(20, 92, 236, 120, 236, 150, 20, 122), fill=(120, 80, 40, 255))   # rails
    d.polygon(s(20, 186, 236, 170, 236, 200, 20, 216), fill=(120, 80, 40, 255))
    for i, c in enumerate(colours):
        x = 28 + i * 30
        half = 62 - i * 5
        d.rounded_rectangle(s(x, 152 - half, x + 24, 152 + half), radius=6 * k,
                            fill=c + (255,), outline=(60, 40, 20, 255), width=3 * k)
        d.ellipse(s(x + 8, 152 - half + 8, x + 16, 152 - half + 16), fill=(230, 230, 230, 255))
        d.ellipse(s(x + 8, 152 + half - 16, x + 16, 152 + half - 8), fill=(230, 230, 230, 255))
    for x0, y0, x1, y1 in ((150, 12, 196, 78), (220, 22, 214, 92)):           # sticks
        d.line(s(x0, y0, x1, y1), fill=(140, 100, 60, 255), width=6 * k)
        d.ellipse(s(x1 - 11, y1 - 11, x1 + 11, y1 + 11), fill=(240, 240, 240, 255),
                  outline=(80, 80, 80, 255), width=3 * k)


DRAWINGS = {"igloo": draw_igloo, "jam": draw_jam, "xylophone": draw_xylophone}


def word_picture(word):
    """The word's picture as a SIZE x SIZE RGBA PIL image."""
    if word in EMOJI:
        return fit(emoji_image(EMOJI[word]))
    if word in DRAWINGS:
        return supersampled(DRAWINGS[word])
    raise KeyError("no picture for the word %r (add an emoji or a drawing)" % word)


def write(path, word):
    word_picture(word).save(path, optimize=True)
