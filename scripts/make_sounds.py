#!/usr/bin/env python3
"""Synthesises the game's short sounds into assets/sounds/*.wav.

Click (a soft tick), Move (a short slide), Victory (a rising chime),
flystar (a sparkle), Bomb (a short soft blast) and Confetti (the finish
page's burst: a few soft pops and a falling shimmer). Mono, 16-bit,
22050 Hz; the noise comes from a fixed linear congruential generator, so
every run writes the same bytes.

Run from anywhere: python3 scripts/make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


class Noise:
    def __init__(self, seed=12345):
        self.s = seed

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x3FFFFFFF - 1.0


def envelope(t, attack, length):
    """Quick rise, smooth exponential fall to silence at `length`."""
    if t < attack:
        return t / attack
    x = (t - attack) / max(length - attack, 1e-6)
    return max(0.0, (1.0 - x)) ** 2


def click():
    n = int(RATE * 0.06)
    out = []
    for i in range(n):
        t = i / RATE
        f = 1500 - 700 * t / 0.06
        out.append(0.55 * envelope(t, 0.002, 0.06) * math.sin(2 * math.pi * f * t))
    return out


def move():
    n = int(RATE * 0.16)
    noise, low, out = Noise(7), 0.0, []
    for i in range(n):
        t = i / RATE
        # Band of noise sweeping up: a quick slide of tyres on the board.
        a = 0.05 + 0.25 * t / 0.16
        low += a * (noise.next() - low)
        tone = 0.25 * math.sin(2 * math.pi * (220 + 500 * t) * t)
        out.append(envelope(t, 0.015, 0.16) * (0.7 * low + tone) * 0.8)
    return out


def victory():
    notes = [(523.25, 0.0), (659.25, 0.11), (783.99, 0.22), (1046.5, 0.33)]
    length = 0.9
    n = int(RATE * length)
    out = [0.0] * n
    for f, start in notes:
        for i in range(int(RATE * start), n):
            t = i / RATE - start
            env = envelope(t, 0.008, length - start)
            s = math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * 2 * f * t) + 0.12 * math.sin(2 * math.pi * 3 * f * t)
            out[i] += 0.22 * env * s
    return out


def flystar():
    length = 0.28
    n = int(RATE * length)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 1200 + 1800 * (t / length) ** 0.7
        phase += 2 * math.pi * f / RATE
        shimmer = 0.6 + 0.4 * math.sin(2 * math.pi * 28 * t)
        out.append(0.35 * envelope(t, 0.004, length) * shimmer * (math.sin(phase) + 0.3 * math.sin(2 * phase)))
    return out


def bomb():
    length = 0.5
    n = int(RATE * length)
    noise, low, out = Noise(99), 0.0, []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        # Noise that darkens as it fades, over a thump falling from 110 to 40 Hz.
        a = 0.5 * (1.0 - t / length) + 0.03
        low += a * (noise.next() - low)
        phase += 2 * math.pi * (40 + 70 * math.exp(-t * 12)) / RATE
        thump = math.sin(phase) * math.exp(-t * 7)
        out.append(envelope(t, 0.003, length) * (0.8 * low + 0.9 * thump))
    return out


def confetti():
    length = 0.7
    n = int(RATE * length)
    noise, out = Noise(99), [0.0] * n
    # Pops: short bursts of filtered noise with a low thump, a little apart.
    for start, pitch in ((0.0, 180), (0.05, 240), (0.11, 200), (0.16, 280)):
        low = 0.0
        for i in range(int(RATE * start), min(n, int(RATE * (start + 0.07)))):
            t = i / RATE - start
            low += 0.35 * (noise.next() - low)
            thump = math.sin(2 * math.pi * pitch * t * (1 - 2 * t))
            out[i] += 0.5 * envelope(t, 0.002, 0.07) * (0.7 * low + 0.6 * thump)
    # The shimmer of the pieces falling: soft high tones sliding down.
    for i in range(int(RATE * 0.12), n):
        t = i / RATE - 0.12
        rest = length - 0.12
        f = 2600 - 900 * t / rest
        shimmer = 0.5 + 0.5 * math.sin(2 * math.pi * 17 * t)
        out[i] += 0.16 * envelope(t, 0.03, rest) * shimmer * (math.sin(2 * math.pi * f * t) + 0.4 * math.sin(2 * math.pi * 1.5 * f * t))
    return out


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return path


def main():
    os.makedirs(OUT, exist_ok=True)
    sounds = (("Click", click), ("Move", move), ("Victory", victory), ("flystar", flystar), ("Bomb", bomb), ("Confetti", confetti))
    for name, gen in sounds:
        write(name, gen())
    print(f"wrote {len(sounds)} sounds to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
