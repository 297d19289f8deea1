#!/usr/bin/env python3
"""Pictures of the services' views: the rate-us stars, the boards, buttons and the no-network
icon, and the shapes of the local ad network's views. Shapes are white (tinted in the scene);
the stars carry their own colours. Anti-aliased, deterministic. Rerunnable:
python3 tools/make-content.d/servicesui.py writes them into assets/ui/services/."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngshapes import d_round_rect, write_png  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ui", "services")
SS = 4  # samples per pixel side


def coverage(inside, x, y):
    n = 0
    for j in range(SS):
        for i in range(SS):
            if inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS):
                n += 1
    return n / (SS * SS)


def white_shape(name, w, h, dist):
    """A white shape from a signed distance (negative inside), one-pixel soft edge."""
    out = bytearray()
    for y in range(h):
        for x in range(w):
            a = min(1.0, max(0.0, 0.5 - dist(x + 0.5, y + 0.5)))
            out += bytes((255, 255, 255, int(round(255 * a))))
    write_png(os.path.join(HERE, name), w, h, out)


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        ang = -math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def in_poly(pts, x, y):
    inside = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def star(name, size, fill, edge, shine):
    c = size / 2
    outer = star_points(c, c + size * 0.03, size * 0.48, size * 0.21)
    inner = star_points(c, c + size * 0.03, size * 0.40, size * 0.165)
    out = bytearray()
    for y in range(size):
        for x in range(size):
            a_out = coverage(lambda px, py: in_poly(outer, px, py), x, y)
            if a_out == 0:
                out += bytes((0, 0, 0, 0))
                continue
            a_in = coverage(lambda px, py: in_poly(inner, px, py), x, y)
            # A soft highlight on the upper left of the inner star.
            t = max(0.0, 1.0 - math.hypot(x - size * 0.38, y - size * 0.36) / (size * 0.32))
            col = [fill[i] + (shine[i] - fill[i]) * t * 0.6 for i in range(3)]
            rgb = [edge[i] * (1 - a_in) + col[i] * a_in for i in range(3)]
            out += bytes([int(round(v)) for v in rgb] + [int(round(255 * a_out))])
    write_png(os.path.join(HERE, name), size, size, out)


def wifi(name, size):
    c = size / 2
    cy = size * 0.78

    def dist(px, py):
        d = math.hypot(px - c, py - cy) - size * 0.07  # the dot
        r = math.hypot(px - c, py - cy)
        ang = math.atan2(cy - py, px - c)
        if abs(ang - math.pi / 2) < math.pi / 4:
            for ring in (0.25, 0.42, 0.59):
                d = min(d, abs(r - size * ring) - size * 0.055)
        # The slash across it.
        ax, ay, bx, by = size * 0.16, size * 0.14, size * 0.84, size * 0.86
        ex, ey = bx - ax, by - ay
        h = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(px - ax - ex * h, py - ay - ey * h) - size * 0.05)
        return d

    white_shape(name, size, size, dist)


def main():
    star("star_gold.png", 160, (255, 200, 61), (214, 142, 0), (255, 244, 190))
    star("star_silver.png", 160, (214, 221, 231), (150, 160, 176), (250, 252, 255))
    white_shape("board.png", 460, 440, lambda x, y: d_round_rect(x, y, 230, 220, 230, 220, 44))
    white_shape("pill.png", 320, 90, lambda x, y: d_round_rect(x, y, 160, 45, 160, 45, 45))
    white_shape("card.png", 200, 200, lambda x, y: d_round_rect(x, y, 100, 100, 100, 100, 24))
    white_shape("circle.png", 128, 128, lambda x, y: math.hypot(x - 64, y - 64) - 63)
    wifi("no_wifi.png", 220)


if __name__ == "__main__":
    main()
