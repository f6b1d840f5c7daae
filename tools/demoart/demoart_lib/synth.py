"""Little synthesisers for the demo's sounds: soft tones with envelopes, no samples from anywhere."""
import math
import random

from .fileio import RATE


def note_hz(name):
    """Equal-tempered pitch of a note name such as 'C5' or 'F#4'."""
    steps = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        semis, rest = semis + 1, rest[1:]
    return 440.0 * 2.0 ** ((semis + (int(rest) - 4) * 12) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(hz, seconds, volume=0.5, attack=0.01, release=0.08, bright=0.25):
    """A rounded tone: a sine with a little of its octave, a short attack and a soft tail."""
    n = int(round(seconds * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        left = seconds - t
        if left < release:
            env *= max(left / release, 0.0)
        ph = 2.0 * math.pi * hz * t
        out.append(volume * env * (math.sin(ph) + bright * math.sin(2 * ph)) / (1 + bright))
    return out


def sweep(start_hz, end_hz, seconds, volume=0.6, decay=30.0):
    """A pitch glide with an exponential fall-off: pops, taps and boings."""
    n = int(round(seconds * RATE))
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        hz = start_hz * (end_hz / start_hz) ** (t / seconds)
        phase += 2.0 * math.pi * hz / RATE
        env = math.exp(-decay * t) * min(1.0, t / 0.002)
        out.append(volume * env * math.sin(phase))
    return out


def noise_burst(seconds, volume=0.3, decay=60.0, seed=1):
    rng = random.Random(seed)
    n = int(round(seconds * RATE))
    return [volume * math.exp(-decay * i / RATE) * (rng.random() * 2 - 1) for i in range(n)]


def mixdown(length, *tracks):
    """Tracks given as (start seconds, samples), summed into one buffer of `length` seconds."""
    out = [0.0] * int(round(length * RATE))
    for start, samples in tracks:
        offset = int(round(start * RATE))
        for i, s in enumerate(samples):
            if 0 <= offset + i < len(out):
                out[offset + i] += s
    return out


def melody(notes, beat, volume=0.3, bright=0.25):
    """(start, samples) tracks for a list of (note or None, beats)."""
    tracks, at = [], 0.0
    for name, beats in notes:
        if name is not None:
            tracks.append((at, tone(note_hz(name), beats * beat * 0.95, volume, release=0.06, bright=bright)))
        at += beats * beat
    return tracks, at


def loop(lead, bass, beat):
    """A music loop: lead and bass lines of the same length, with no click at the seam."""
    lead_tracks, length = melody(lead, beat, 0.22)
    bass_tracks, _ = melody(bass, beat, 0.16, bright=0.05)
    return mixdown(length, *(lead_tracks + bass_tracks))


def jingle(notes, beat, tail=0.6):
    tracks, length = melody(notes, beat, 0.35, bright=0.35)
    return mixdown(length + tail, *tracks)
