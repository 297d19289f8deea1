"""Pictures of the letter-lesson screens (buttons, icons, cards, the hint hand).

Drawn in pure Python from signed distances with a one-pixel soft edge, written as RGBA PNGs.
Shapes are white on transparent so a widget's colour tints them; the hand carries its own
colours. Deterministic: the same code gives the same bytes.

Run alone:  python3 tools/make-content.d/lessonui.py [ASSETS_DIR]
"""

import math
import os
import struct
import sys
import zlib

from pngshapes import d_round_rect, write_png  # noqa: E402

FOLDER = "ui/lessons"


# ---------------------------------------------------------------- PNG

# ---------------------------------------------------------------- distances (negative inside)

def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_segment(x, y, ax, ay, bx, by, r):
    px, py = x - ax, y - ay
    ex, ey = bx - ax, by - ay
    h = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
    return math.hypot(px - ex * h, py - ey * h) - r


def d_polygon(x, y, pts):
    d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
    s = 1.0
    n = len(pts)
    j = n - 1
    for i in range(n):
        ex, ey = pts[j][0] - pts[i][0], pts[j][1] - pts[i][1]
        wx, wy = x - pts[i][0], y - pts[i][1]
        h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        bx, by = wx - ex * h, wy - ey * h
        d = min(d, bx * bx + by * by)
        c1 = y >= pts[i][1]
        c2 = y < pts[j][1]
        c3 = ex * wy > ey * wx
        if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
            s = -s
        j = i
    return s * math.sqrt(d)


def d_arc(x, y, cx, cy, r, thick, start_deg, sweep_deg):
    """A ring segment from start (degrees, 0 = right, counter-clockwise, y up) over sweep."""
    ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360.0
    rel = (ang - start_deg) % 360.0
    if rel <= sweep_deg:
        return abs(math.hypot(x - cx, y - cy) - r) - thick
    best = 1e9
    for a in (start_deg, start_deg + sweep_deg):
        ex = cx + r * math.cos(math.radians(a))
        ey = cy - r * math.sin(math.radians(a))
        best = min(best, math.hypot(x - ex, y - ey) - thick)
    return best


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 at the pixel centre."""
    px = bytearray(width * height * 4)
    k = 0
    for y in range(height):
        for x in range(width):
            r, g, b, a = shade(x + 0.5, y + 0.5)
            px[k] = round(r * 255)
            px[k + 1] = round(g * 255)
            px[k + 2] = round(b * 255)
            px[k + 3] = round(a * 255)
            k += 4
    return px


def white(dist):
    def shade(x, y):
        return (1.0, 1.0, 1.0, coverage(dist(x, y)))
    return shade


# ---------------------------------------------------------------- pictures

def pictures():
    """(file name, width, height, shade) of every picture."""
    s = 128.0
    out = []
    out.append(("circle.png", 256, 256, white(lambda x, y: d_circle(x, y, 128, 128, 126))))
    out.append(("panel.png", 500, 160, white(lambda x, y: d_round_rect(x, y, 250, 80, 249, 79, 70))))
    out.append(("card.png", 420, 140, white(lambda x, y: d_round_rect(x, y, 210, 70, 209, 69, 36))))
    out.append(("board.png", 480, 800, white(lambda x, y: d_round_rect(x, y, 240, 400, 239, 399, 48))))
    out.append(("bar.png", 400, 40, white(lambda x, y: d_round_rect(x, y, 200, 20, 199, 19, 19))))
    out.append(("frame.png", 400, 520, white(lambda x, y: d_round_rect(x, y, 200, 260, 199, 259, 36))))

    tri = [(46, 30), (46, 98), (102, 64)]
    out.append(("icon_play.png", 128, 128, white(lambda x, y: d_polygon(x, y, tri) - 6)))
    out.append(("icon_pause.png", 128, 128, white(lambda x, y: min(
        d_round_rect(x, y, 46, 64, 14, 36, 7), d_round_rect(x, y, 82, 64, 14, 36, 7)))))

    # A clockwise turn: the ring leaves a gap at the upper left, where the head points on.
    start = 120.0
    sx = 64 + 34 * math.cos(math.radians(start))
    sy = 66 - 34 * math.sin(math.radians(start))
    tx, ty = math.sin(math.radians(start)), math.cos(math.radians(start))  # clockwise, y down
    rx, ry = math.cos(math.radians(start)), -math.sin(math.radians(start))  # outwards
    head_pts = [(sx + tx * 24, sy + ty * 24), (sx + rx * 19, sy + ry * 19),
                (sx - rx * 19, sy - ry * 19)]

    def replay(x, y):
        ring = d_arc(x, y, 64, 66, 34, 8, start, 290)
        return min(ring, d_polygon(x, y, head_pts) - 1)
    out.append(("icon_replay.png", 128, 128, white(replay)))

    def listing(x, y):
        d = 1e9
        for row in (36, 64, 92):
            d = min(d, d_circle(x, y, 30, row, 8), d_segment(x, y, 50, row, 102, row, 7))
        return d
    out.append(("icon_list.png", 128, 128, white(listing)))

    def home(x, y):
        roof = d_polygon(x, y, [(64, 22), (108, 60), (20, 60)]) - 3
        body = d_round_rect(x, y, 64, 78, 32, 28, 5)
        door = -d_round_rect(x, y, 64, 92, 10, 15, 4)
        return min(roof, max(body, door))
    out.append(("icon_home.png", 128, 128, white(home)))

    def chevron(direction):
        def dist(x, y):
            if direction < 0:
                x = s - x
            return min(d_segment(x, y, 48, 28, 84, 64, 11), d_segment(x, y, 84, 64, 48, 100, 11))
        return dist
    out.append(("icon_arrow_right.png", 128, 128, white(chevron(1))))
    out.append(("icon_arrow_left.png", 128, 128, white(chevron(-1))))

    out.append(("icon_close.png", 128, 128, white(lambda x, y: min(
        d_segment(x, y, 38, 38, 90, 90, 11), d_segment(x, y, 90, 38, 38, 90, 11)))))

    def dots(x, y):
        return min(d_circle(x, y, 24, 64, 14), d_circle(x, y, 64, 64, 14), d_circle(x, y, 104, 64, 14))
    out.append(("icon_dots.png", 128, 128, white(dots)))

    # The hint hand, finger pointing up, in its own colours with a dark outline.
    def hand_shape(x, y):
        finger = d_segment(x, y, 66, 28, 66, 104, 17)
        palm = d_round_rect(x, y, 88, 132, 44, 34, 22)
        knuckles = min(d_circle(x, y, 98, 102, 15), d_circle(x, y, 118, 106, 14),
                       d_circle(x, y, 128, 116, 12))
        thumb = d_segment(x, y, 50, 134, 32, 108, 13)
        return min(finger, palm, knuckles, thumb)

    def hand(x, y):
        d = hand_shape(x, y)
        skin = (1.0, 0.84, 0.70)
        line = (0.45, 0.27, 0.16)
        a = coverage(d - 5)  # an outline 5 px wide around the skin
        inner = coverage(d + 0.5)
        r, g, b = [line[i] + (skin[i] - line[i]) * inner for i in range(3)]
        return (r, g, b, a)
    out.append(("hand.png", 160, 176, hand))
    return out


def write_all(assets):
    folder = os.path.join(assets, FOLDER)
    os.makedirs(folder, exist_ok=True)
    made = []
    for name, w, h, shade in pictures():
        write_png(os.path.join(folder, name), w, h, render(w, h, shade))
        made.append(FOLDER + "/" + name)
    return made


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(here)), "assets")
    for rel in write_all(target):
        print("made " + rel)
