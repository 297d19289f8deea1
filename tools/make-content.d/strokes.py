"""Stroke data of the tracing pages: how each letter is written, stroke by stroke.

Every letter A-Z and a-z is a list of strokes in the order children are taught to write
them (print style with the pencil lifted between strokes; single-storey a and g, as in the
Andika font). Each stroke is a polyline of [x, y] points from its start point to its end;
arcs are sampled into points.

The box: x and y run 0..1, x to the right, y DOWN (as on a page). Every letter uses the
same writing lines, so a lower-case letter sits where it would on lined paper:

    CAP    = 0.12   top of capitals, ascenders (b d f h k l) and the tall t at 0.20
    XH     = 0.42   x-height: top of a c e m n o r s u v w x z
    BASE   = 0.80   baseline: every letter stands on it
    DESC   = 0.97   bottom of descenders (g j p q y)

Letters are centred on x = 0.5. Dots of i and j are tiny strokes (a tap).

`letters()` gives the data, `write(path)` writes strokes.json; `python3 strokes.py [PATH]`
writes assets/drawing/strokes.json (or PATH). The output is deterministic: points are
rounded to 3 decimals and the JSON is written with sorted keys.
"""

import json
import math
import os
import sys

FORMAT = "glyphie-strokes"
VERSION = 1

CAP, XH, BASE, DESC = 0.12, 0.42, 0.80, 0.97
MID = (CAP + BASE) / 2          # middle of a capital
XMID = (XH + BASE) / 2          # middle of the x-height band
XR = (BASE - XH) / 2            # half the x-height band

ARC_STEP = 0.035                # longest chord of a sampled arc, in box units
MAX_STROKES = 4                 # the tracing page has a start dot and a star for each


def arc(cx, cy, rx, ry, a0, a1):
    """Points of an elliptic arc from angle a0 to a1 (degrees; 0 = right, 90 = down because
    y runs down; decreasing angles turn anticlockwise on screen, like the pen in c and o)."""
    span = math.radians(abs(a1 - a0))
    n = max(2, int(math.ceil(span * max(rx, ry) / ARC_STEP)) + 1)
    pts = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / (n - 1))
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def stroke(*parts):
    """One stroke from points (x, y) and lists of points (arcs), joined in order; a point equal
    to the one before it is dropped."""
    out = []
    for p in parts:
        for q in (p if isinstance(p, list) else [p]):
            if not out or math.hypot(q[0] - out[-1][0], q[1] - out[-1][1]) > 1e-9:
                out.append(q)
    return out


def dot(x, y):
    return stroke((x, y - 0.015), (x, y + 0.015))


def circle_back(cx=0.5, cy=XMID, rx=0.18, ry=XR, start=-40):
    """The round part of a c, a, d, g, q and o: from near the top right, anticlockwise."""
    return arc(cx, cy, rx, ry, start, start - 360)


def capitals():
    return {
        "A": [stroke((0.5, CAP), (0.22, BASE)),
              stroke((0.5, CAP), (0.78, BASE)),
              stroke((0.33, 0.58), (0.67, 0.58))],
        "B": [stroke((0.30, CAP), (0.30, BASE)),
              stroke((0.30, CAP), (0.48, CAP), arc(0.48, (CAP + MID) / 2, 0.17, (MID - CAP) / 2, -90, 90),
                     (0.30, MID), (0.52, MID), arc(0.52, (MID + BASE) / 2, 0.19, (BASE - MID) / 2, -90, 90),
                     (0.30, BASE))],
        "C": [arc(0.53, MID, 0.29, 0.34, -40, -320)],
        "D": [stroke((0.28, CAP), (0.28, BASE)),
              stroke((0.28, CAP), (0.42, CAP), arc(0.42, MID, 0.32, 0.34, -90, 90), (0.28, BASE))],
        "E": [stroke((0.32, CAP), (0.32, BASE)),
              stroke((0.32, CAP), (0.70, CAP)),
              stroke((0.32, MID), (0.64, MID)),
              stroke((0.32, BASE), (0.70, BASE))],
        "F": [stroke((0.34, CAP), (0.34, BASE)),
              stroke((0.34, CAP), (0.70, CAP)),
              stroke((0.34, MID), (0.64, MID))],
        "G": [stroke(arc(0.52, MID, 0.29, 0.34, -40, -355), (0.60, 0.49))],
        "H": [stroke((0.27, CAP), (0.27, BASE)),
              stroke((0.73, CAP), (0.73, BASE)),
              stroke((0.27, MID), (0.73, MID))],
        "I": [stroke((0.5, CAP), (0.5, BASE)),
              stroke((0.36, CAP), (0.64, CAP)),
              stroke((0.36, BASE), (0.64, BASE))],
        "J": [stroke((0.62, CAP), (0.62, 0.62), arc(0.45, 0.62, 0.17, 0.18, 0, 170))],
        "K": [stroke((0.30, CAP), (0.30, BASE)),
              stroke((0.72, CAP), (0.31, 0.53), (0.74, BASE))],
        "L": [stroke((0.32, CAP), (0.32, BASE)),
              stroke((0.32, BASE), (0.70, BASE))],
        "M": [stroke((0.20, CAP), (0.20, BASE)),
              stroke((0.20, CAP), (0.50, 0.62), (0.80, CAP), (0.80, BASE))],
        "N": [stroke((0.26, CAP), (0.26, BASE)),
              stroke((0.26, CAP), (0.74, BASE), (0.74, CAP))],
        "O": [arc(0.5, MID, 0.31, 0.34, -90, -450)],
        "P": [stroke((0.30, CAP), (0.30, BASE)),
              stroke((0.30, CAP), (0.50, CAP), arc(0.50, 0.305, 0.19, 0.185, -90, 90), (0.30, 0.49))],
        "Q": [arc(0.5, MID, 0.31, 0.34, -90, -450),
              stroke((0.56, 0.62), (0.80, 0.86))],
        "R": [stroke((0.30, CAP), (0.30, BASE)),
              stroke((0.30, CAP), (0.50, CAP), arc(0.50, 0.305, 0.19, 0.185, -90, 90), (0.30, 0.49),
                     (0.48, 0.49), (0.74, BASE))],
        "S": [stroke(arc(0.5, (CAP + MID) / 2, 0.21, (MID - CAP) / 2, -25, -270),
                     arc(0.5, (MID + BASE) / 2, 0.23, (BASE - MID) / 2, -90, 155))],
        "T": [stroke((0.5, CAP), (0.5, BASE)),
              stroke((0.24, CAP), (0.76, CAP))],
        "U": [stroke((0.26, CAP), (0.26, 0.58), arc(0.5, 0.58, 0.24, 0.22, 180, 0), (0.74, CAP))],
        "V": [stroke((0.22, CAP), (0.5, BASE), (0.78, CAP))],
        "W": [stroke((0.12, CAP), (0.30, BASE), (0.5, 0.30), (0.70, BASE), (0.88, CAP))],
        "X": [stroke((0.25, CAP), (0.75, BASE)),
              stroke((0.75, CAP), (0.25, BASE))],
        "Y": [stroke((0.24, CAP), (0.5, MID)),
              stroke((0.76, CAP), (0.5, MID), (0.5, BASE))],
        "Z": [stroke((0.26, CAP), (0.74, CAP), (0.26, BASE), (0.74, BASE))],
    }


def small_letters():
    hump = lambda cx, rx: arc(cx, 0.56, rx, 0.13, 180, 360)  # noqa: E731  over the top
    bowl = lambda: arc(0.5, XMID, 0.18, XR, -165, 165)       # noqa: E731  b and p
    return {
        "a": [circle_back(start=-30), stroke((0.68, XH), (0.68, BASE))],
        "b": [stroke((0.32, CAP), (0.32, BASE)), bowl()],
        "c": [arc(0.52, XMID, 0.18, XR, -40, -320)],
        "d": [circle_back(start=-30), stroke((0.68, CAP), (0.68, BASE))],
        "e": [stroke((0.32, XMID), (0.68, XMID), arc(0.5, XMID, 0.18, XR, 0, -320))],
        "f": [stroke(arc(0.56, 0.23, 0.12, 0.11, -20, -180), (0.44, BASE)),
              stroke((0.30, XH), (0.62, XH))],
        "g": [circle_back(start=-30),
              stroke((0.68, XH), (0.68, 0.86), arc(0.5, 0.86, 0.18, 0.10, 0, 165))],
        "h": [stroke((0.32, CAP), (0.32, BASE)),
              stroke((0.32, 0.56), hump(0.5, 0.18), (0.68, BASE))],
        "i": [stroke((0.5, XH), (0.5, BASE)), dot(0.5, 0.28)],
        "j": [stroke((0.58, XH), (0.58, 0.86), arc(0.42, 0.86, 0.16, 0.10, 0, 170)),
              dot(0.58, 0.28)],
        "k": [stroke((0.32, CAP), (0.32, BASE)),
              stroke((0.66, XH), (0.33, 0.63), (0.68, BASE))],
        "l": [stroke((0.5, CAP), (0.5, BASE))],
        "m": [stroke((0.20, XH), (0.20, BASE)),
              stroke((0.20, 0.56), hump(0.35, 0.15), (0.50, BASE)),
              stroke((0.50, 0.56), hump(0.65, 0.15), (0.80, BASE))],
        "n": [stroke((0.32, XH), (0.32, BASE)),
              stroke((0.32, 0.56), hump(0.5, 0.18), (0.68, BASE))],
        "o": [arc(0.5, XMID, 0.19, XR, -90, -450)],
        "p": [stroke((0.32, XH), (0.32, DESC)), bowl()],
        "q": [circle_back(start=-30), stroke((0.68, XH), (0.68, DESC))],
        "r": [stroke((0.36, XH), (0.36, BASE)),
              stroke((0.36, 0.56), arc(0.52, 0.56, 0.16, 0.13, 180, 300))],
        "s": [stroke(arc(0.5, XH + 0.095, 0.15, 0.095, -25, -270),
                     arc(0.5, BASE - 0.095, 0.16, 0.095, -90, 155))],
        "t": [stroke((0.46, 0.20), (0.46, 0.71), arc(0.57, 0.71, 0.11, 0.09, 180, 30)),
              stroke((0.30, XH), (0.64, XH))],
        "u": [stroke((0.32, XH), (0.32, 0.62), arc(0.5, 0.62, 0.18, 0.18, 180, 0), (0.68, XH)),
              stroke((0.68, XH), (0.68, BASE))],
        "v": [stroke((0.30, XH), (0.5, BASE), (0.70, XH))],
        "w": [stroke((0.16, XH), (0.33, BASE), (0.5, 0.52), (0.67, BASE), (0.84, XH))],
        "x": [stroke((0.32, XH), (0.68, BASE)),
              stroke((0.68, XH), (0.32, BASE))],
        "y": [stroke((0.30, XH), (0.485, BASE)),
              stroke((0.72, XH), (0.38, DESC))],
        "z": [stroke((0.32, XH), (0.68, XH), (0.32, BASE), (0.68, BASE))],
    }


def letters():
    """{letter: [stroke, ...]}, each stroke a list of [x, y] rounded to 3 decimals."""
    out = {}
    for table in (capitals(), small_letters()):
        for letter, strokes in table.items():
            out[letter] = [[[round(x, 3), round(y, 3)] for x, y in s] for s in strokes]
    return out


def check(data):
    """Problems of the data, as lines (empty when sound): the same rules the app checks."""
    problems = []
    want = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + \
           [chr(c) for c in range(ord("a"), ord("z") + 1)]
    for letter in want:
        strokes = data.get(letter)
        if not strokes:
            problems.append("%s: no strokes" % letter)
            continue
        if len(strokes) > MAX_STROKES:
            problems.append("%s: more than %d strokes" % (letter, MAX_STROKES))
        for i, s in enumerate(strokes):
            if len(s) < 2:
                problems.append("%s: stroke %d has fewer than two points" % (letter, i + 1))
            for x, y in s:
                if not (0 <= x <= 1 and 0 <= y <= 1):
                    problems.append("%s: stroke %d leaves the box at (%s, %s)" % (letter, i + 1, x, y))
    return problems


def document():
    return {"format": FORMAT, "version": VERSION, "letters": letters()}


def write(path):
    data = document()
    problems = check(data["letters"])
    if problems:
        raise ValueError("stroke data: " + "; ".join(problems))
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, sort_keys=True, separators=(",", ":"))
        f.write("\n")
    return path


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "assets", "drawing", "strokes.json")
    path = os.path.normpath(argv[0] if argv else default)
    write(path)
    print("made %s" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
