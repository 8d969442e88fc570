#!/usr/bin/env python3
"""Draws the AI teammates' faces into resources/ai-faces: one 128 by 128 PNG for each of the 38
presets in each of the five moods, named ai-face-<key>-<mood>.png.

Every face is the same friendly round character on a tint of its group's colour, wearing its
preset's accessory; the mood changes its eyes, brows and mouth. Shapes are signed distance
functions rendered with one-pixel antialiasing, so the script needs nothing but Python.

Run from the repository root: python3 scripts/make-ai-faces.py
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 128
OUT = Path(__file__).resolve().parent.parent / "resources" / "ai-faces"

INK = (24, 24, 27)
PAPER = (251, 250, 244)
GOLD = (255, 194, 60)
CORAL = (255, 107, 84)
BLUE = (59, 111, 255)
VIOLET = (155, 123, 255)
GREEN = (34, 197, 94)
TEAL = (48, 176, 199)
ORANGE = (255, 180, 84)
CREAM = (255, 243, 209)
WHITE = (255, 255, 255)

GROUP_TINT = {
    "people": VIOLET,
    "thinking": BLUE,
    "checking": TEAL,
    "building": ORANGE,
    "team": CORAL,
}

PRESETS = [
    ("phones", "people"), ("headset", "people"), ("bow", "people"), ("lanyard", "people"),
    ("hairbow", "people"), ("shades", "people"), ("tie", "people"), ("scarf", "people"),
    ("pencil", "thinking"), ("glasses", "thinking"), ("bulb", "thinking"), ("beret", "thinking"),
    ("halfmoon", "thinking"), ("grad", "thinking"), ("toque", "thinking"), ("postit", "thinking"),
    ("beanie", "checking"), ("detective", "checking"), ("monocle", "checking"), ("headlamp", "checking"),
    ("antenna", "checking"), ("visor", "checking"), ("rosette", "checking"), ("earmuff", "checking"),
    ("goggles", "building"), ("hardhat", "building"), ("sweatband", "building"), ("captain", "building"),
    ("wizard", "building"), ("propeller", "building"), ("nightcap", "building"), ("cap", "building"),
    ("crown", "team"), ("flower", "team"), ("party", "team"), ("flag", "team"),
    ("sprout", "team"), ("straw", "team"),
]
MOODS = ["free", "working", "waiting", "stuck", "done"]

HEAD_C = (64, 74)
HEAD_R = 36
OUTLINE = 3.2


# ---- canvas and shapes -------------------------------------------------------------------------

class Canvas:
    def __init__(self):
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]

    def blend(self, x, y, color, alpha):
        if alpha <= 0 or not (0 <= x < SIZE and 0 <= y < SIZE):
            return
        r, g, b, a = self.px[y][x]
        out_a = alpha + a * (1 - alpha)
        if out_a <= 0:
            return
        mix = lambda c, d: (c * alpha + d * a * (1 - alpha)) / out_a
        self.px[y][x] = (mix(color[0], r), mix(color[1], g), mix(color[2], b), out_a)

    def draw(self, sdf, bbox, color, opacity=1.0):
        x0, y0, x1, y1 = (int(math.floor(bbox[0])) - 1, int(math.floor(bbox[1])) - 1,
                          int(math.ceil(bbox[2])) + 1, int(math.ceil(bbox[3])) + 1)
        for y in range(max(0, y0), min(SIZE, y1 + 1)):
            py = y + 0.5
            for x in range(max(0, x0), min(SIZE, x1 + 1)):
                d = sdf(x + 0.5, py)
                cover = 0.5 - d
                if cover > 0:
                    self.blend(x, y, color, min(1.0, cover) * opacity)

    def png(self):
        rows = []
        for row in self.px:
            line = bytearray([0])
            for r, g, b, a in row:
                line += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
            rows.append(bytes(line))
        raw = zlib.compress(b"".join(rows), 9)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    # An approximation good enough for drawing: distance scaled by the smaller radius.
    k = min(rx, ry)
    return (lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k), (cx - rx, cy - ry, cx + rx, cy + ry)


def rrect(cx, cy, w, h, r, angle=0.0):
    ca, sa = math.cos(-angle), math.sin(-angle)

    def d(x, y):
        dx, dy = x - cx, y - cy
        lx, ly = dx * ca - dy * sa, dx * sa + dy * ca
        qx, qy = abs(lx) - w / 2 + r, abs(ly) - h / 2 + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    ext = math.hypot(w, h) / 2
    return d, (cx - ext, cy - ext, cx + ext, cy + ext)


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2

    return d, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width)


def polygon(points):
    n = len(points)

    def d(x, y):
        dist = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        sign = 1.0
        j = n - 1
        for i in range(n):
            (xi, yi), (xj, yj) = points[i], points[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey or 1)))
            bx, by = wx - ex * t, wy - ey * t
            dist = min(dist, bx * bx + by * by)
            c1, c2, c3 = y >= yi, y < yj, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(dist)

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return d, (min(xs), min(ys), max(xs), max(ys))


def arc(cx, cy, r, start, end, width, steps=24):
    """A stroked arc as a chain of short segments (angles in degrees, y down)."""
    shapes = []
    for i in range(steps):
        a0 = math.radians(start + (end - start) * i / steps)
        a1 = math.radians(start + (end - start) * (i + 1) / steps)
        shapes.append(segment(cx + r * math.cos(a0), cy + r * math.sin(a0), cx + r * math.cos(a1), cy + r * math.sin(a1), width))
    return shapes


def outlined(canvas, shape, fill, line=OUTLINE):
    d, box = shape
    canvas.draw(lambda x, y: d(x, y) - line, (box[0] - line, box[1] - line, box[2] + line, box[3] + line), INK)
    canvas.draw(d, box, fill)


def fill(canvas, shape, color, opacity=1.0):
    canvas.draw(shape[0], shape[1], color, opacity)


def strokes(canvas, shapes, color=INK):
    for d, box in shapes:
        canvas.draw(d, box, color)


# ---- the character -----------------------------------------------------------------------------

def background(canvas, tint):
    light = tuple(c + (255 - c) * 0.72 for c in tint)
    deep = tuple(c + (255 - c) * 0.45 for c in tint)
    for y in range(SIZE):
        t = y / (SIZE - 1)
        color = tuple(light[i] * (1 - t) + deep[i] * t for i in range(3))
        for x in range(SIZE):
            canvas.px[y][x] = (color[0], color[1], color[2], 1.0)


def body(canvas, tint):
    shoulders = rrect(64, 128, 84, 44, 20)
    outlined(canvas, shoulders, tuple(c * 0.85 for c in tint))
    outlined(canvas, circle(*HEAD_C, HEAD_R), PAPER)
    # cheeks
    fill(canvas, circle(HEAD_C[0] - 22, HEAD_C[1] + 10, 6), CORAL, 0.22)
    fill(canvas, circle(HEAD_C[0] + 22, HEAD_C[1] + 10, 6), CORAL, 0.22)


def face(canvas, mood):
    cx, cy = HEAD_C
    ex, ey = 13, cy - 4
    if mood == "free":
        fill(canvas, ellipse(cx - ex, ey, 3.6, 4.6), INK)
        fill(canvas, ellipse(cx + ex, ey, 3.6, 4.6), INK)
        strokes(canvas, arc(cx, cy + 4, 11, 30, 150, 3.2))
    elif mood == "working":
        fill(canvas, ellipse(cx - ex, ey + 2, 3.4, 3.0), INK)
        fill(canvas, ellipse(cx + ex, ey + 2, 3.4, 3.0), INK)
        strokes(canvas, [segment(cx - ex - 5, ey - 7, cx - ex + 4, ey - 5, 2.6), segment(cx + ex + 5, ey - 7, cx + ex - 4, ey - 5, 2.6)])
        strokes(canvas, [segment(cx - 6, cy + 15, cx + 6, cy + 15, 3.0)])
        # a bead of effort
        fill(canvas, ellipse(cx + 30, cy - 16, 3.2, 4.6), BLUE, 0.8)
    elif mood == "waiting":
        fill(canvas, ellipse(cx - ex + 3, ey, 3.4, 4.4), INK)
        fill(canvas, ellipse(cx + ex + 3, ey, 3.4, 4.4), INK)
        outlined(canvas, circle(cx + 2, cy + 15, 3.6), PAPER, 2.6)
        # three dots of patience
        for i, x in enumerate((cx + 24, cx + 30, cx + 36)):
            fill(canvas, circle(x, cy - 30 - i * 2, 2.2), INK, 0.55)
    elif mood == "stuck":
        fill(canvas, ellipse(cx - ex, ey + 1, 3.4, 4.2), INK)
        fill(canvas, ellipse(cx + ex, ey + 1, 3.4, 4.2), INK)
        strokes(canvas, [segment(cx - ex - 5, ey - 5, cx - ex + 4, ey - 9, 2.6), segment(cx + ex + 5, ey - 5, cx + ex - 4, ey - 9, 2.6)])
        strokes(canvas, arc(cx, cy + 24, 10, 215, 325, 3.2))
    elif mood == "done":
        strokes(canvas, arc(cx - ex, ey + 3, 5, 200, 340, 3.0))
        strokes(canvas, arc(cx + ex, ey + 3, 5, 200, 340, 3.0))
        mouth = polygon([(cx - 12, cy + 8), (cx + 12, cy + 8), (cx + 9, cy + 15), (cx, cy + 19), (cx - 9, cy + 15)])
        outlined(canvas, mouth, CORAL, 2.4)
        # a small star of a job well done
        star = polygon([(100, 24), (103, 31), (110, 32), (104.5, 36.5), (106.5, 44), (100, 39.5), (93.5, 44), (95.5, 36.5), (90, 32), (97, 31)])
        fill(canvas, star, GOLD)


# ---- accessories -------------------------------------------------------------------------------

def hat_dome(canvas, color, top=40, width=60, height=26):
    cx, cy = HEAD_C
    outlined(canvas, ellipse(cx, top + height / 2, width / 2, height / 2 + 2), color)


def accessory(canvas, key):
    cx, cy = HEAD_C
    top = cy - HEAD_R
    if key == "phones":
        strokes(canvas, arc(cx, cy - 2, HEAD_R + 5, 190, 350, 5.5))
        outlined(canvas, rrect(cx - HEAD_R - 2, cy + 2, 12, 22, 5), CORAL)
        outlined(canvas, rrect(cx + HEAD_R + 2, cy + 2, 12, 22, 5), CORAL)
    elif key == "headset":
        strokes(canvas, arc(cx, cy - 2, HEAD_R + 4, 190, 350, 4.5))
        outlined(canvas, rrect(cx - HEAD_R - 1, cy + 2, 10, 18, 4), BLUE)
        strokes(canvas, [segment(cx - HEAD_R + 2, cy + 10, cx - 12, cy + 24, 3.0)])
        fill(canvas, circle(cx - 11, cy + 24, 3.5), INK)
    elif key == "bow":
        outlined(canvas, polygon([(cx, cy + 40), (cx - 16, cy + 32), (cx - 16, cy + 48)]), CORAL)
        outlined(canvas, polygon([(cx, cy + 40), (cx + 16, cy + 32), (cx + 16, cy + 48)]), CORAL)
        outlined(canvas, circle(cx, cy + 40, 4), CORAL)
    elif key == "lanyard":
        strokes(canvas, [segment(cx - 18, cy + 32, cx - 4, cy + 50, 3), segment(cx + 18, cy + 32, cx + 4, cy + 50, 3)], BLUE)
        outlined(canvas, rrect(cx, cy + 54, 18, 14, 3), WHITE)
        fill(canvas, rrect(cx, cy + 51, 10, 3, 1), BLUE)
    elif key == "hairbow":
        bx, by = cx + 22, top + 6
        outlined(canvas, polygon([(bx, by), (bx - 14, by - 9), (bx - 12, by + 9)]), CORAL)
        outlined(canvas, polygon([(bx, by), (bx + 14, by - 9), (bx + 12, by + 9)]), CORAL)
        outlined(canvas, circle(bx, by, 4), CORAL)
    elif key == "shades":
        outlined(canvas, rrect(cx - 13, cy - 4, 20, 13, 5), INK, 1.5)
        outlined(canvas, rrect(cx + 13, cy - 4, 20, 13, 5), INK, 1.5)
        strokes(canvas, [segment(cx - 3, cy - 6, cx + 3, cy - 6, 2.6)])
        fill(canvas, rrect(cx - 17, cy - 7, 5, 2, 1), WHITE, 0.7)
        fill(canvas, rrect(cx + 9, cy - 7, 5, 2, 1), WHITE, 0.7)
    elif key == "tie":
        outlined(canvas, polygon([(cx - 5, cy + 36), (cx + 5, cy + 36), (cx + 8, cy + 58), (cx, cy + 66), (cx - 8, cy + 58)]), BLUE)
        outlined(canvas, polygon([(cx - 7, cy + 32), (cx + 7, cy + 32), (cx + 4, cy + 38), (cx - 4, cy + 38)]), BLUE)
    elif key == "scarf":
        outlined(canvas, rrect(cx, cy + 36, 60, 12, 6), CORAL)
        outlined(canvas, rrect(cx + 18, cy + 50, 12, 24, 4, 0.2), CORAL)
        for i in range(3):
            fill(canvas, rrect(cx - 18 + i * 18, cy + 36, 4, 12, 1), WHITE, 0.6)
    elif key == "pencil":
        outlined(canvas, rrect(cx + 30, top + 18, 8, 44, 2, math.radians(35)), GOLD)
        tip = (cx + 30 + 22 * math.sin(math.radians(35)), top + 18 + 22 * math.cos(math.radians(35)))
        outlined(canvas, circle(tip[0], tip[1], 4), PAPER, 2)
    elif key == "glasses":
        strokes(canvas, arc(cx - 13, cy - 4, 9, 0, 360, 3.0))
        strokes(canvas, arc(cx + 13, cy - 4, 9, 0, 360, 3.0))
        strokes(canvas, [segment(cx - 4, cy - 6, cx + 4, cy - 6, 2.6)])
    elif key == "bulb":
        outlined(canvas, circle(cx, top - 6, 12), GOLD)
        outlined(canvas, rrect(cx, top + 8, 12, 8, 2), (160, 160, 170))
        for angle in (-150, -90, -30):
            a = math.radians(angle)
            strokes(canvas, [segment(cx + 17 * math.cos(a), top - 6 + 17 * math.sin(a), cx + 23 * math.cos(a), top - 6 + 23 * math.sin(a), 2.6)], GOLD)
    elif key == "beret":
        outlined(canvas, ellipse(cx - 4, top + 6, 34, 11), CORAL)
        strokes(canvas, [segment(cx - 4, top - 5, cx - 2, top - 11, 3)])
    elif key == "halfmoon":
        for dx in (-13, 13):
            outlined(canvas, polygon([(cx + dx - 9, cy - 4), (cx + dx + 9, cy - 4), (cx + dx + 7, cy + 2), (cx + dx, cy + 4), (cx + dx - 7, cy + 2)]), WHITE, 2.4)
        strokes(canvas, [segment(cx - 4, cy - 4, cx + 4, cy - 4, 2.4)])
    elif key == "grad":
        outlined(canvas, rrect(cx, top + 8, 40, 12, 3), INK, 1.5)
        outlined(canvas, polygon([(cx - 36, top), (cx, top - 14), (cx + 36, top), (cx, top + 12)]), INK, 1.5)
        strokes(canvas, [segment(cx + 20, top + 2, cx + 30, top + 16, 2.4)], GOLD)
        fill(canvas, circle(cx + 30, top + 18, 3.5), GOLD)
    elif key == "toque":
        outlined(canvas, rrect(cx, top + 6, 44, 14, 4), WHITE)
        for dx, r in ((-16, 13), (0, 16), (16, 13)):
            outlined(canvas, circle(cx + dx, top - 8, r), WHITE)
        fill(canvas, rrect(cx, top + 3, 40, 10, 3), WHITE)
    elif key == "postit":
        outlined(canvas, rrect(cx + 14, top + 2, 26, 26, 2, math.radians(10)), (255, 230, 110))
        strokes(canvas, [segment(cx + 6, top - 2, cx + 20, top + 1, 2), segment(cx + 5, top + 4, cx + 18, top + 6, 2)], (150, 130, 40))
    elif key == "beanie":
        outlined(canvas, polygon([(cx - 34, top + 12), (cx - 30, top - 6), (cx, top - 16), (cx + 30, top - 6), (cx + 34, top + 12)]), TEAL)
        outlined(canvas, rrect(cx, top + 12, 72, 12, 5), TEAL)
        outlined(canvas, circle(cx, top - 18, 6), WHITE)
    elif key == "detective":
        outlined(canvas, ellipse(cx, top + 10, 46, 8), (150, 120, 80))
        outlined(canvas, rrect(cx, top - 2, 44, 22, 8), (150, 120, 80))
        fill(canvas, rrect(cx, top + 5, 44, 5, 1), INK)
    elif key == "monocle":
        strokes(canvas, arc(cx + 13, cy - 4, 10, 0, 360, 3.2), GOLD)
        fill(canvas, circle(cx + 13, cy - 4, 8), WHITE, 0.25)
        strokes(canvas, arc(cx + 30, cy + 18, 22, -80, 70, 1.8), GOLD)
    elif key == "headlamp":
        outlined(canvas, rrect(cx, top + 12, 70, 8, 4), INK, 1)
        outlined(canvas, circle(cx, top + 10, 8), GOLD)
        fill(canvas, polygon([(cx - 6, top + 2), (cx + 6, top + 2), (cx + 18, top - 20), (cx - 18, top - 20)]), GOLD, 0.35)
    elif key == "antenna":
        strokes(canvas, [segment(cx, top, cx, top - 20, 3.2)])
        outlined(canvas, circle(cx, top - 22, 6), CORAL)
    elif key == "visor":
        outlined(canvas, polygon([(cx - 38, top + 16), (cx + 38, top + 16), (cx + 30, top + 2), (cx - 30, top + 2)]), (60, 160, 90))
        fill(canvas, rrect(cx, top + 16, 76, 3, 1), INK)
    elif key == "rosette":
        rx, ry = cx + 22, cy + 44
        outlined(canvas, polygon([(rx - 6, ry), (rx - 10, ry + 18), (rx - 3, ry + 14), (rx, ry + 20), (rx + 2, ry)]), BLUE, 2)
        outlined(canvas, circle(rx, ry - 2, 9), GOLD, 2.4)
        fill(canvas, circle(rx, ry - 2, 4), WHITE)
    elif key == "earmuff":
        strokes(canvas, arc(cx, cy - 4, HEAD_R + 3, 200, 340, 4.5))
        outlined(canvas, circle(cx - HEAD_R - 2, cy + 2, 11), CORAL)
        outlined(canvas, circle(cx + HEAD_R + 2, cy + 2, 11), CORAL)
    elif key == "goggles":
        outlined(canvas, rrect(cx, top + 14, 74, 7, 3), INK, 1)
        for dx in (-14, 14):
            outlined(canvas, circle(cx + dx, top + 12, 11), (120, 200, 230))
            fill(canvas, circle(cx + dx - 3, top + 9, 3), WHITE, 0.8)
    elif key == "hardhat":
        outlined(canvas, ellipse(cx, top + 4, 34, 20), GOLD)
        outlined(canvas, rrect(cx, top + 16, 84, 8, 4), GOLD)
        fill(canvas, rrect(cx, top - 4, 8, 20, 3), (230, 170, 40))
    elif key == "sweatband":
        outlined(canvas, rrect(cx, top + 16, 72, 10, 5), CORAL)
        for dx in (-20, 0, 20):
            fill(canvas, rrect(cx + dx, top + 16, 8, 10, 0), WHITE, 0.7)
    elif key == "captain":
        outlined(canvas, rrect(cx, top + 2, 62, 22, 10), WHITE)
        outlined(canvas, rrect(cx, top + 14, 66, 7, 3), INK, 1)
        outlined(canvas, ellipse(cx + 4, top + 20, 22, 5), INK, 1)
        outlined(canvas, circle(cx, top + 2, 5), GOLD, 2)
    elif key == "wizard":
        outlined(canvas, polygon([(cx - 30, top + 12), (cx + 34, top + 12), (cx + 8, top - 34)]), VIOLET)
        outlined(canvas, ellipse(cx + 2, top + 12, 40, 6), VIOLET)
        star = polygon([(cx + 4, top - 12), (cx + 6, top - 7), (cx + 11, top - 7), (cx + 7, top - 4), (cx + 9, top + 1), (cx + 4, top - 2), (cx - 1, top + 1), (cx + 1, top - 4), (cx - 3, top - 7), (cx + 2, top - 7)])
        fill(canvas, star, GOLD)
    elif key == "propeller":
        outlined(canvas, ellipse(cx, top + 8, 32, 14), BLUE)
        strokes(canvas, [segment(cx, top - 6, cx, top - 14, 3)])
        outlined(canvas, ellipse(cx - 12, top - 16, 12, 4), CORAL, 2)
        outlined(canvas, ellipse(cx + 12, top - 16, 12, 4), GOLD, 2)
    elif key == "nightcap":
        outlined(canvas, polygon([(cx - 34, top + 14), (cx + 32, top + 14), (cx + 40, top - 18), (cx + 10, top - 14)]), BLUE)
        outlined(canvas, rrect(cx, top + 14, 70, 10, 5), WHITE)
        outlined(canvas, circle(cx + 42, top - 20, 7), WHITE)
    elif key == "cap":
        outlined(canvas, ellipse(cx, top + 8, 32, 16), CORAL)
        outlined(canvas, ellipse(cx + 26, top + 18, 22, 5), CORAL)
        fill(canvas, circle(cx, top - 7, 3), INK)
    elif key == "crown":
        outlined(canvas, polygon([(cx - 26, top + 12), (cx - 26, top - 10), (cx - 13, top + 2), (cx, top - 16), (cx + 13, top + 2), (cx + 26, top - 10), (cx + 26, top + 12)]), GOLD)
        for dx in (-13, 0, 13):
            fill(canvas, circle(cx + dx, top + 6, 2.6), CORAL)
    elif key == "flower":
        fx, fy = cx + 26, top + 8
        for i in range(5):
            a = math.radians(i * 72 - 90)
            outlined(canvas, circle(fx + 7 * math.cos(a), fy + 7 * math.sin(a), 6), WHITE, 2)
        outlined(canvas, circle(fx, fy, 5), GOLD, 2)
    elif key == "party":
        outlined(canvas, polygon([(cx - 18, top + 10), (cx + 18, top + 10), (cx + 4, top - 30)]), CORAL)
        for px, py in ((cx - 4, top - 4), (cx + 6, top + 4), (cx + 2, top - 16)):
            fill(canvas, circle(px, py, 2.6), GOLD)
        outlined(canvas, circle(cx + 4, top - 32, 5), GOLD, 2)
    elif key == "flag":
        strokes(canvas, [segment(cx + 40, cy + 40, cx + 40, cy - 8, 3)])
        outlined(canvas, polygon([(cx + 41, cy - 8), (cx + 60, cy - 2), (cx + 41, cy + 6)]), CORAL, 2)
    elif key == "sprout":
        strokes(canvas, [segment(cx, top + 2, cx, top - 12, 3.2)], GREEN)
        outlined(canvas, ellipse(cx - 10, top - 16, 10, 5), GREEN, 2.2)
        outlined(canvas, ellipse(cx + 10, top - 18, 10, 5), GREEN, 2.2)
    elif key == "straw":
        outlined(canvas, ellipse(cx, top + 12, 54, 9), (235, 200, 110))
        outlined(canvas, ellipse(cx, top + 2, 28, 14), (235, 200, 110))
        fill(canvas, rrect(cx, top + 8, 56, 5, 2), CORAL)


def render(key, group, mood):
    canvas = Canvas()
    tint = GROUP_TINT[group]
    background(canvas, tint)
    body(canvas, tint)
    face(canvas, mood)
    accessory(canvas, key)
    return canvas.png()


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for key, group in PRESETS:
        for mood in MOODS:
            (OUT / f"ai-face-{key}-{mood}.png").write_bytes(render(key, group, mood))
    print(f"wrote {len(PRESETS) * len(MOODS)} faces to {OUT}")


if __name__ == "__main__":
    main()
