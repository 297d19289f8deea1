#!/usr/bin/env python3
"""White, anti-aliased shapes for the quiz screens (tinted in the scene). Rerunnable:
python3 tools/make-content.d/quizui.py writes them into assets/ui/quiz/."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngshapes import write_png  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ui", "quiz")


def write_alpha(name, w, h, alpha):
    rgba = bytearray()
    for a in alpha:
        rgba += bytes((255, 255, 255, a))
    write_png(os.path.join(HERE, name), w, h, rgba)


def rounded(name, w, h, r):
    alpha = []
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            qx = abs(px - w / 2) - (w / 2 - r)
            qy = abs(py - h / 2) - (h / 2 - r)
            outside = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
            alpha.append(int(round(255 * min(1, max(0, 0.5 - outside)))))
    write_alpha(name, w, h, alpha)


def star(name, size, points=5, inner=0.45):
    pts = []
    for i in range(points * 2):
        ang = math.pi / 2 + i * math.pi / points
        rad = (0.48 if i % 2 == 0 else 0.48 * inner) * size
        pts.append((size / 2 + rad * math.cos(ang), size / 2 - rad * math.sin(ang) + size * 0.03))

    def inside(x, y):
        c = False
        for i in range(len(pts)):
            (x1, y1), (x2, y2) = pts[i], pts[i - 1]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        return c

    n = 4
    alpha = []
    for y in range(size):
        for x in range(size):
            hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
            alpha.append(int(round(255 * hits / (n * n))))
    write_alpha(name, size, size, alpha)


if __name__ == "__main__":
    rounded("board.png", 450, 560, 44)
    rounded("board_long.png", 470, 780, 44)
    rounded("board_square.png", 420, 440, 44)
    rounded("pill.png", 320, 100, 50)
    rounded("card.png", 200, 200, 32)
    rounded("row.png", 420, 70, 22)
    rounded("bar.png", 400, 26, 13)
    rounded("circle.png", 128, 128, 64)
    star("star.png", 128)
