#!/usr/bin/env python3
"""Writes the demo show (demo.skyshow): the 200 m site of site.png, 60 shells
of five models on the firing area with varied tilts and rotations, and a
camera scenario of six smooth moves that flies around the site: a rise, a
chain of four keys passed without a jerk, and a high final view. Run from anywhere:  python3 examples/tools/make_demo_show.py"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "demo.skyshow")


def rgb(r, g, b):
    # Colours are stored with red in the low byte.
    return r | (g << 8) | (b << 16)


MODELS = [
    ("Салют 30 мм", rgb(230, 40, 40)),
    ("Фонтан золотой", rgb(255, 196, 40)),
    ("Римская свеча 20 мм", rgb(60, 200, 80)),
    ("Шар 75 мм", rgb(150, 90, 255)),
    ("Комета серебряная", rgb(200, 220, 255)),
]


def deg(a):
    return round(math.radians(a), 6)


def shells():
    out = []

    def add(model, x, y, tilt, rotation):
        out.append({"model": model, "x": round(x, 2), "y": round(y, 2), "tilt": deg(tilt), "rotation": deg(rotation)})

    # A fan of salutes along the back of the firing area.
    for i in range(12):
        add(0, -33 + i * 6, 22, -22 + i * 4, 0)
    # Golden fountains along the front, upright.
    for i in range(10):
        add(1, -36 + i * 8, -14, 0, 0)
    # Two rings of roman candles, each leaning outwards from its centre.
    for cx in (-28, 28):
        for k in range(8):
            a = k * 45
            add(2, cx + 6 * math.cos(math.radians(a)), 6 + 6 * math.sin(math.radians(a)), 15, a + 180)
    # Shells in a grid in the middle, tilted in turn to either side.
    for row in range(3):
        for col in range(4):
            add(3, -9 + col * 6, 2 + row * 6, 6 if (row + col) % 2 else -6, 90)
    # Comets in two diagonal lines crossing over the area.
    for i in range(5):
        add(4, -20 + i * 4, -6 + i * 3, 25, 45)
        add(4, 20 - i * 4, -6 + i * 3, 25, 135)
    return out


# (caption, start ms, duration ms, motion law, camera position, target)
# Motion laws: 0 linear, 1 accelerating, 2 decelerating, 3 accelerating then decelerating,
# 4 smooth (keys passed with no jump in speed, at rest where a chain begins and ends).
SMOOTH = 4
SCENARIO = [
    ("Подъём над зрителями", 0, 4000, SMOOTH, (0, 25, -110), (0, 5, 0)),
    ("Облёт с востока", 5000, 5000, SMOOTH, (100, 40, -60), (0, 8, 5)),
    ("Северо-восток", 10000, 5000, SMOOTH, (90, 50, 90), (0, 10, 5)),
    ("Над озером", 15000, 5000, SMOOTH, (-80, 45, 100), (0, 10, 5)),
    ("Западный край", 20000, 5000, SMOOTH, (-110, 30, -20), (0, 12, 5)),
    ("Высокий общий план", 26000, 6000, SMOOTH, (0, 140, -40), (0, 0, 5)),
]


def scenario():
    data = {"Count": len(SCENARIO)}
    for i, (caption, time, duration, motion, p, t) in enumerate(SCENARIO):
        data["ActionCaption%d" % i] = caption
        data["ActionTime%d" % i] = time
        data["ActionDuration%d" % i] = duration
        data["ActionMotion%d" % i] = motion
        data["ActionKind%d" % i] = 0
        for axis, value in zip("XYZ", p):
            data["ActionP%s%d" % (axis, i)] = float(value)
        for axis, value in zip("XYZ", t):
            data["ActionT%s%d" % (axis, i)] = float(value)
    return data


def main():
    show = {
        "format": "skylance-show",
        "version": 1,
        "site": {"size": 200, "picture": "site.png", "pictureX": 0.0, "pictureY": 0.0, "pictureRotation": 0.0,
                 "pictureWidth": 200, "pictureHeight": 200},
        "models": [{"name": n, "color": c} for n, c in MODELS],
        "shells": shells(),
        "editor": {"timeFormat": 2, "currentTime": 0},
        "data": {"CameraActions": scenario()},
    }
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(show, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
