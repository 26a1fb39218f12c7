#!/usr/bin/env python3
"""Loudness of mono sound files after ITU-R BS.1770-4, read through sox.

Prints, per file: momentary maximum (400 ms windows every 100 ms, the file zero-padded to
at least one window, as short cues are measured), integrated loudness (gated at -70 LUFS
and 10 LU below the ungated level), sample peak and true peak (4x oversampled by sox),
the last two in dBFS.

Usage: tools/sounds/loudness.py FILE...        (or --value momentary|integrated FILE)
"""
import array
import math
import subprocess
import sys

RATE = 48000
# K-weighting at 48 kHz: the head's high shelf, then the RLB high-pass.
SHELF = ((1.53512485958697, -2.69169618940638, 1.19839281085285), (-1.69065929318241, 0.73248077421585))
RLB = ((1.0, -2.0, 1.0), (-1.99004745483398, 0.99007225036621))


def samples(path):
    raw = subprocess.run(["sox", path, "-t", "s16", "-r", str(RATE), "-c", "1", "-"],
                         check=True, capture_output=True).stdout
    data = array.array("h")
    data.frombytes(raw)
    return [s / 32768.0 for s in data]


def biquad(x, coeffs):
    (b0, b1, b2), (a1, a2) = coeffs
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def block_powers(weighted, window, step):
    squares = [v * v for v in weighted]
    prefix = [0.0]
    for s in squares:
        prefix.append(prefix[-1] + s)
    return [(prefix[i + window] - prefix[i]) / window for i in range(0, len(weighted) - window + 1, step)]


def lufs(power):
    return -0.691 + 10 * math.log10(power) if power > 0 else -math.inf


def peak_db(path, oversample):
    args = ["sox", path, "-n"] + (["rate", "-v", str(RATE * 4)] if oversample else []) + ["stat"]
    text = subprocess.run(args, check=True, capture_output=True, text=True).stderr
    top = max(abs(float(line.split(":")[1])) for line in text.splitlines()
              if line.startswith(("Maximum amplitude", "Minimum amplitude")))
    return 20 * math.log10(top) if top > 0 else -math.inf


def measure(path):
    x = samples(path)
    window = int(0.4 * RATE)
    x = x + [0.0] * max(0, window - len(x))
    weighted = biquad(biquad(x, SHELF), RLB)
    momentary = block_powers(weighted, window, int(0.1 * RATE))
    gating = [p for p in momentary if lufs(p) > -70]
    integrated = -math.inf
    if gating:
        relative = lufs(sum(gating) / len(gating)) - 10
        gated = [p for p in gating if lufs(p) > relative]
        integrated = lufs(sum(gated) / len(gated))
    return {"momentary": lufs(max(momentary)), "integrated": integrated,
            "peak": peak_db(path, False), "truepeak": peak_db(path, True)}


def main(argv):
    if len(argv) >= 3 and argv[0] == "--value":
        print("%.2f" % measure(argv[2])[argv[1]])
        return 0
    print("%-40s %9s %10s %7s %9s" % ("file", "mom. max", "integrated", "peak", "true peak"))
    for path in argv:
        m = measure(path)
        print("%-40s %9.1f %10.1f %7.1f %9.1f" % (path.split("Resources/")[-1], m["momentary"], m["integrated"],
                                                  m["peak"], m["truepeak"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
