#!/usr/bin/env python3
"""Writes the answer-detection corpus: telephone calls as the far end sounds after the answer.

The calls come from two lists written apart: answer_calls_tuning.txt, the calls the rules are
tuned on, and answer_calls_held_out.txt, which they are never tuned on (see the lists' heads for
their format). Each call is spoken by espeak-ng (a voice, a variant of it and a speed drawn for
the call), put into the 8 kHz telephone band by sox, assembled with leading silence, pauses, an
answering machine's beep (0.3-1 s at 440-1400 Hz) and line noise, and about two calls in three
then go through G.711 (mu-law or A-law) and back, as a call over the network arrives.
Usage: make_answer_corpus.py OUTPUT_FOLDER

The folder receives one 8 kHz 16-bit mono WAV file per call and "corpus.tsv", which describes
them for the benchmark:
  call <TAB> name <TAB> kind <TAB> beep start ms <TAB> beep end ms (-1: none) <TAB> list
       <TAB> voice <TAB> speed <TAB> coding
  say  <TAB> start ms <TAB> end ms <TAB> the words spoken
Everything is drawn from a fixed seed and sox adds no dither, so the corpus is the same on every
machine with the same espeak-ng and sox. A folder whose corpus was made from the same lists and script is left as it is.
"""

import array
import hashlib
import math
import os
import random
import re
import subprocess
import sys
import tempfile
import wave

RATE = 8000
HERE = os.path.dirname(os.path.abspath(__file__))
LISTS = [("tuning", "answer_calls_tuning.txt"), ("held-out", "answer_calls_held_out.txt")]
KINDS = {"H", "VM", "S", "IVR"}
VOICES = ["en-us", "en-gb", "en-029", "en-gb-scotland", "en-gb-x-rp", "en-gb-x-gbclan",
          "en-gb-x-gbcwmd", "en-us-nyc"]
VARIANTS = ["", "+f2", "+f3", "+f4", "+m2", "+m3", "+m5", "+m7"]
SPEEDS = [130, 145, 160, 175, 190, 200]
CODINGS = ["linear", "mu-law", "a-law"]


def read_list(path):
    """(kind, name, pieces) per call; a piece is ("say", text), ("pause", ms) or ("beep",)."""
    calls = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or fields[0] not in KINDS:
                sys.exit(f"{path}:{number}: expected kind TAB name TAB words")
            pieces = []
            for part in re.split(r"(\{[^}]*\})", fields[2]):
                part = part.strip()
                if not part:
                    continue
                if part == "{beep}":
                    pieces.append(("beep",))
                elif re.fullmatch(r"\{\d+\}", part):
                    pieces.append(("pause", int(part[1:-1])))
                elif "{" in part or "}" in part:
                    sys.exit(f"{path}:{number}: unknown mark {part}")
                else:
                    pieces.append(("say", part))
            calls.append((fields[0], fields[1], pieces))
    return calls


def run(argv):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_samples(path):
    with wave.open(path, "rb") as w:
        assert w.getframerate() == RATE and w.getsampwidth() == 2 and w.getnchannels() == 1
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
        return data


def write_samples(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def speak(text, voice, speed, folder):
    """The words at 8 kHz in the telephone band (300-3400 Hz), without espeak's trailing quiet."""
    raw = os.path.join(folder, "raw.wav")
    band = os.path.join(folder, "band.wav")
    run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", raw, text])
    run(["sox", "-D", raw, "-r", str(RATE), "-c", "1", "-b", "16", band, "sinc", "300-3400",
         "reverse", "silence", "1", "0.02", "0.5%", "reverse"])
    return read_samples(band)


def through_g711(samples, coding, folder):
    """The samples encoded as G.711 and decoded again (what the codec loses)."""
    plain = os.path.join(folder, "line.wav")
    coded = os.path.join(folder, "coded.wav")
    decoded = os.path.join(folder, "decoded.wav")
    write_samples(plain, samples)
    run(["sox", "-D", plain, "-e", coding, "-b", "8", coded])
    run(["sox", "-D", coded, "-e", "signed-integer", "-b", "16", decoded])
    return read_samples(decoded)


def beep(hz, ms):
    count = ms * RATE // 1000
    fade = RATE // 200  # 5 ms
    out = array.array("h")
    for i in range(count):
        gain = min(1.0, i / fade, (count - 1 - i) / fade)
        out.append(int(12000 * gain * math.sin(2 * math.pi * hz * i / RATE)))
    return out


def make_call(name, kind, pieces, half, rng, folder):
    voice = rng.choice(VOICES) + rng.choice(VARIANTS)
    speed = rng.choice(SPEEDS)
    coding = rng.choice(CODINGS)
    samples = array.array("h", [0] * (rng.randint(300, 1500) * RATE // 1000))  # leading silence
    says = []
    beep_span = (-1, -1)
    for piece in pieces:
        start = len(samples) * 1000 // RATE
        if piece[0] == "say":
            samples.extend(speak(piece[1], voice, speed, folder))
            says.append((start, len(samples) * 1000 // RATE, piece[1]))
        elif piece[0] == "pause":
            samples.extend([0] * (piece[1] * RATE // 1000))
        else:
            hz = rng.choice([440, 600, 800, 950, 1000, 1200, 1400])
            ms = rng.choice([300, 400, 500, 700, 1000])
            samples.extend(beep(hz, ms))
            beep_span = (start, len(samples) * 1000 // RATE)
    samples.extend([0] * (6000 * RATE // 1000))  # the line stays open after the far end stops
    # Line noise: a low hiss with a slow hum, as an analogue line adds.
    noise = rng.choice([40, 80, 160])
    for i in range(len(samples)):
        hiss = rng.gauss(0.0, noise)
        hum = noise * 0.5 * math.sin(2 * math.pi * 60 * i / RATE)
        samples[i] = max(-32768, min(32767, int(samples[i] + hiss + hum)))
    if coding != "linear":
        samples = through_g711(samples, coding, folder)
    write_samples(os.path.join(folder, name + ".wav"), samples)
    lines = [f"call\t{name}\t{kind}\t{beep_span[0]}\t{beep_span[1]}\t{half}\t{voice}\t{speed}"
             f"\t{coding}"]
    lines += [f"say\t{s}\t{e}\t{text}" for s, e, text in says]
    return lines


def source_digest():
    """What the corpus is made from: this script, both lists and the speech synthesiser."""
    digest = hashlib.sha256()
    for path in [os.path.abspath(__file__)] + [os.path.join(HERE, f) for _, f in LISTS]:
        with open(path, "rb") as f:
            digest.update(f.read())
    version = subprocess.run(["espeak-ng", "--version"], capture_output=True, text=True)
    digest.update(version.stdout.encode())
    return digest.hexdigest()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_answer_corpus.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    calls = [(half, call) for half, file in LISTS for call in read_list(os.path.join(HERE, file))]
    names = [call[1] for _, call in calls]
    if len(set(names)) != len(names):
        sys.exit("two calls of the lists have the same name")
    digest = source_digest()
    index = os.path.join(folder, "corpus.tsv")
    if os.path.exists(index):
        with open(index, encoding="utf-8") as f:
            if f.readline().strip() == f"# source {digest}":
                return
        os.remove(index)
    os.makedirs(folder, exist_ok=True)
    print(f"generating the corpus into {folder} ...", flush=True)
    rng = random.Random(41)
    lines = [f"# source {digest}"]
    with tempfile.TemporaryDirectory() as scratch:
        for half, (kind, name, pieces) in calls:
            lines += make_call(name, kind, pieces, half, rng, scratch)
            os.replace(os.path.join(scratch, name + ".wav"), os.path.join(folder, name + ".wav"))
    # Written last: its presence means the corpus is complete.
    with open(index, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(calls)} calls in {folder}")


if __name__ == "__main__":
    main()
