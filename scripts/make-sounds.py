#!/usr/bin/env python3
"""Writes the two short task cues into resources/sounds as small mono WAV files.

Run from the repository root: python3 scripts/make-sounds.py
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050


def chime(notes, length, path):
    """A soft bell: each note a decaying sine with one overtone, started at its offset."""
    total = int(RATE * length)
    samples = [0.0] * total
    for start, freq in notes:
        first = int(RATE * start)
        for i in range(first, total):
            t = (i - first) / RATE
            env = math.exp(-t * 14.0) * min(1.0, t * 400.0)
            samples[i] += env * (math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t))
    peak = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(s / peak * 0.6 * 32767)) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


root = Path(__file__).resolve().parent.parent / "resources" / "sounds"
root.mkdir(parents=True, exist_ok=True)
chime([(0.0, 880.0), (0.07, 1318.5)], 0.28, root / "task-complete.wav")
chime([(0.0, 987.8), (0.07, 659.3)], 0.24, root / "task-uncomplete.wav")
