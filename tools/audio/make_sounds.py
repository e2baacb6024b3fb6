#!/usr/bin/python3
"""Synthesize Delvaro's sound effects into assets/sounds/*.wav.

Run by hand from anywhere; it needs nothing but Python's standard library:

    python3 tools/audio/make_sounds.py

Every effect is built here from sine, square and noise voices with simple
envelopes: nothing is sampled from anywhere. Each is written as a mono
16-bit PCM WAV file at 22050 Hz, short (all under 400 ms, most under
200 ms), and normalized: scaled to the same loudness (RMS over its sounding
part), but never so far that a sample clips. The noise comes from a fixed
seed, so every run writes the same files.

The game carries the files inside itself (Qt's resource system) and plays
them as the game names them: the file name is the effect's name.
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
TARGET_RMS = 0.16      # the loudness every effect is brought to
PEAK_LIMIT = 0.89      # about -1 dBFS: nothing comes near clipping
FADE = 0.004           # seconds of fade at each end, against clicks

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(*layers):
    length = max(len(layer) for layer in layers)
    out = [0.0] * length
    for layer in layers:
        for i, v in enumerate(layer):
            out[i] += v
    return out


def then(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def at(offset, samples):
    return silence(offset) + samples


def envelope(n, attack, decay):
    """Linear attack, then exponential decay with time constant `decay`."""
    a = max(1, int(attack * RATE))
    return [(i / a) if i < a else math.exp(-(i - a) / (decay * RATE)) for i in range(n)]


def tone(freq_start, freq_end, seconds, shape="sine", attack=0.003, decay=0.08, level=1.0):
    """A voice gliding from freq_start to freq_end (exponentially)."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, phase = [], 0.0
    ratio = freq_end / freq_start
    for i in range(n):
        f = freq_start * ratio ** (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(shape)
        out.append(level * env[i] * v)
    return out


def bell(freq, seconds, decay, level=1.0):
    """A bright struck tone: the fundamental and two inharmonic partials."""
    return mix(
        tone(freq, freq, seconds, decay=decay, level=level),
        tone(freq * 2.76, freq * 2.76, seconds, decay=decay * 0.5, level=0.35 * level),
        tone(freq * 5.4, freq * 5.4, seconds, decay=decay * 0.25, level=0.15 * level),
    )


def noise(seconds, rng, cutoff_start, cutoff_end, attack=0.002, decay=0.08, level=1.0):
    """White noise through a one-pole low-pass whose cutoff glides."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, y = [], 0.0
    for i in range(n):
        cutoff = cutoff_start + (cutoff_end - cutoff_start) * i / max(1, n - 1)
        alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        y += alpha * (rng.uniform(-1, 1) - y)
        out.append(level * env[i] * y)
    return out


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def effects():
    rng = random.Random(2718)
    c6, e6, g6, c7 = note(15), note(19), note(22), note(27)
    return {
        # Two quick glassy chimes, the second higher.
        "diamond": mix(bell(note(19), 0.17, 0.05), at(0.05, bell(note(26), 0.12, 0.045))),
        # A short rising run of three square notes.
        "pickup": then(
            tone(note(7), note(7), 0.045, "square", decay=0.04),
            tone(note(11), note(11), 0.045, "square", decay=0.04),
            tone(note(14), note(14), 0.07, "square", decay=0.04),
        ),
        # A dull click of the bomb set down, with a low knock under it.
        "bomb_laid": mix(
            noise(0.03, rng, 3000, 800, decay=0.008, level=0.7),
            tone(240, 110, 0.11, "sine", decay=0.035),
        ),
        # Stone scraping over stone: low rough noise.
        "push": mix(
            noise(0.15, rng, 700, 300, attack=0.015, decay=0.06),
            tone(85, 70, 0.15, "triangle", attack=0.01, decay=0.05, level=0.4),
        ),
        # A heavy thud: a falling low tone with a burst of noise on impact.
        "landing": mix(
            tone(130, 45, 0.16, "sine", attack=0.002, decay=0.05),
            noise(0.05, rng, 1500, 200, decay=0.012, level=0.6),
        ),
        # A squashed squeal: a square voice diving down.
        "enemy_killed": mix(
            tone(900, 160, 0.19, "square", attack=0.002, decay=0.07),
            noise(0.04, rng, 4000, 1000, decay=0.01, level=0.3),
        ),
        # The blast: a wide noise burst that darkens as it dies away, with
        # a low boom beneath.
        "blast": mix(
            noise(0.38, rng, 5000, 250, attack=0.002, decay=0.1),
            tone(90, 35, 0.38, "sine", attack=0.002, decay=0.12, level=0.8),
        ),
        # Three falling notes, the last one held.
        "life_lost": then(
            tone(note(7), note(6), 0.1, "triangle", decay=0.09),
            tone(note(3), note(2), 0.1, "triangle", decay=0.09),
            tone(note(-2), note(-5), 0.17, "triangle", decay=0.08),
        ),
        # A bright major arpeggio going up.
        "level_completed": then(
            bell(c6, 0.075, 0.06),
            bell(e6, 0.075, 0.06),
            bell(g6, 0.075, 0.06),
            bell(c7, 0.16, 0.08),
        ),
        # A fanfare: the arpeggio in squares over a held low chord.
        "game_completed": mix(
            then(
                tone(c6, c6, 0.07, "square", decay=0.06),
                tone(e6, e6, 0.07, "square", decay=0.06),
                tone(g6, g6, 0.07, "square", decay=0.06),
                tone(c7, c7, 0.17, "square", decay=0.12),
            ),
            tone(note(3), note(3), 0.38, "triangle", attack=0.02, decay=0.2, level=0.5),
            tone(note(10), note(10), 0.38, "triangle", attack=0.02, decay=0.2, level=0.4),
        ),
    }


def sounding_rms(samples):
    """RMS over the part that is not near silence, so a long tail does not
    make an effect count as quieter than it sounds."""
    peak = max(abs(v) for v in samples)
    loud = [v for v in samples if abs(v) > peak * 0.05] or samples
    return math.sqrt(sum(v * v for v in loud) / len(loud))


def normalize(samples):
    n = len(samples)
    fade = int(FADE * RATE)
    shaped = []
    for i, v in enumerate(samples):
        g = min(1.0, i / fade, (n - 1 - i) / fade)
        shaped.append(v * g)
    gain = TARGET_RMS / sounding_rms(shaped)
    peak = max(abs(v) for v in shaped)
    gain = min(gain, PEAK_LIMIT / peak)
    return [v * gain for v in shaped]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, samples in effects().items():
        samples = normalize(samples)
        seconds = len(samples) / RATE
        if seconds >= 0.4:
            raise SystemExit(f"{name}: {seconds * 1000:.0f} ms is too long")
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        print(f"wrote {path}: {seconds * 1000:.0f} ms, "
              f"peak {max(abs(v) for v in samples):.2f}, rms {sounding_rms(samples):.3f}")


if __name__ == "__main__":
    main()
