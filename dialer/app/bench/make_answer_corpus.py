#!/usr/bin/env python3
"""Writes the answer-detection corpus: telephone calls as the far end sounds after the answer.

Each call is spoken by espeak-ng (several voices and speeds), put into the 8 kHz telephone band
by sox, and assembled with leading silence, pauses, an answering machine's beep (0.3-1 s at
440-1400 Hz) and line noise. Usage: make_answer_corpus.py OUTPUT_FOLDER

The folder receives one 8 kHz 16-bit mono WAV file per call and "corpus.tsv", which describes
them for the benchmark:
  call <TAB> name <TAB> kind (H, VM, S, IVR) <TAB> beep start ms <TAB> beep end ms (-1: none)
  say  <TAB> start ms <TAB> end ms <TAB> the words spoken
Everything is drawn from a fixed seed, so the corpus is the same on every machine with the same
espeak-ng.
"""

import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

RATE = 8000
VOICES = ["en-us", "en-gb", "en-us+f3", "en-gb+m3", "en-us+f2", "en-029", "en-gb-scotland"]

# (name, kind, pieces). A piece is ("say", text), ("pause", ms) or ("beep",). Humans speak in
# short and long openings, some of them over two seconds without a pause; machines greet with
# and without a beep, some at length; screening assistants and menus speak their prompts.
CALLS = [
    ("human_hello", "H", [("say", "Hello?")]),
    ("human_yes", "H", [("say", "Yes?")]),
    ("human_speaking", "H", [("say", "Hello, this is Dave speaking.")]),
    ("human_who", "H", [("say", "Hello? Who is this?")]),
    ("human_hello_twice", "H", [("say", "Hello?"), ("pause", 1600), ("say", "Hello, anyone there?")]),
    ("human_hi_sarah", "H", [("say", "Hi, this is Sarah speaking, how can I help?")]),
    ("human_long_garden", "H", [("say", "Hello, yes, this is Margaret, I was just out in the garden "
                                        "so I nearly missed the phone, who is calling please?")]),
    ("human_long_busy", "H", [("say", "Yeah hello, I am driving right now so this had better be "
                                      "quick, what is it you want?")]),
    ("human_good_morning", "H", [("say", "Good morning, Peterson residence, this is John.")]),
    ("human_she", "H", [("say", "Hello?"), ("pause", 900), ("say", "Yes, this is she.")]),
    ("human_office", "H", [("say", "Hello, accounts office, Linda speaking, what can I do for you "
                                   "today?")]),
    ("human_hey", "H", [("say", "Hey, who's this?")]),
    ("vm_short_cue", "VM", [("say", "Leave a message."), ("pause", 400), ("beep",)]),
    ("vm_smith_family", "VM", [("say", "You've reached the Smith family. We can't take your call "
                                       "right now, please leave a message after the tone."),
                               ("pause", 600), ("beep",)]),
    ("vm_tom", "VM", [("say", "Hi, this is Tom. I'm not available, please leave your name and "
                              "number and I'll call you back."), ("pause", 900), ("beep",)]),
    ("vm_carrier", "VM", [("say", "The person you are calling is not available. At the tone, "
                                  "please record your message."), ("pause", 300), ("beep",)]),
    ("vm_mailbox", "VM", [("say", "This is the voicemail of Anna Lee."), ("pause", 700),
                          ("say", "Leave me a message."), ("pause", 500), ("beep",)]),
    ("vm_late_beep", "VM", [("say", "You have reached five five five, one two three four. Please "
                                    "leave a message."), ("pause", 2400), ("beep",)]),
    ("vm_office_closed", "VM", [("say", "Thank you for calling Brightside Dental. Our office is "
                                        "closed. Please leave your name and number after the "
                                        "beep."), ("pause", 800), ("beep",)]),
    ("vm_forwarded", "VM", [("say", "Your call has been forwarded to an automatic voice message "
                                    "system. Please record your message."), ("pause", 1200),
                            ("beep",)]),
    ("vm_cant_come", "VM", [("say", "Hey, it's Mike, I can't come to the phone, leave a message."),
                            ("pause", 500), ("beep",)]),
    ("vm_not_available", "VM", [("say", "Sorry, I'm not available right now."), ("pause", 600),
                                ("beep",)]),
    ("vm_no_beep_smith", "VM", [("say", "You've reached John Smith. Please leave a message and I "
                                        "will get back to you.")]),
    ("vm_no_beep_mailbox", "VM", [("say", "The mailbox of extension two one four. Leave your "
                                          "message now.")]),
    ("vm_no_beep_unavailable", "VM", [("say", "The subscriber you have called is unavailable. "
                                              "Please leave a message.")]),
    ("vm_no_beep_short", "VM", [("say", "Voicemail. Leave a message.")]),
    ("vm_long_doctor", "VM", [("say", "Thank you for calling the practice of Doctor Ellen Park. "
                                      "Our office hours are Monday through Friday, eight in the "
                                      "morning to five in the afternoon. If this is a medical "
                                      "emergency, please hang up and dial nine one one. Otherwise "
                                      "please leave a message after the tone."), ("pause", 700),
                              ("beep",)]),
    ("vm_long_pauses", "VM", [("say", "Hi, you've reached Rebecca and Paul."), ("pause", 900),
                              ("say", "We're probably out walking the dog or busy with the kids."),
                              ("pause", 900),
                              ("say", "Leave us a message after the beep and we'll get back to "
                                      "you as soon as possible."), ("pause", 600), ("beep",)]),
    ("vm_long_business", "VM", [("say", "You have reached the sales department of Northwind "
                                        "Trading. All of our representatives are busy helping "
                                        "other customers or away from their desks. Your call is "
                                        "valuable to us, so please leave your name, your number "
                                        "and a short message after the tone."), ("pause", 1000),
                                ("beep",)]),
    ("vm_long_no_beep", "VM", [("say", "Hello, this is Jim. I'm away on holiday until the twelfth "
                                       "and will not be checking my messages every day. If it is "
                                       "urgent please call my colleague. Otherwise leave a "
                                       "message.")]),
    ("screen_google", "S", [("say", "Hi, the person you're calling is using a screening service "
                                    "and will get a copy of this conversation. Go ahead and say "
                                    "your name and why you're calling.")]),
    ("screen_state", "S", [("say", "Please state your name and the reason for your call, and I'll "
                                   "see if this person is available.")]),
    ("screen_screened", "S", [("say", "This call is being screened. Before I try to connect you, "
                                      "who is calling?")]),
    ("screen_assistant", "S", [("say", "Hello, this is the assistant of Mark Diaz. Say your name "
                                       "and I will see if he is available.")]),
    ("screen_connect", "S", [("say", "Before I try to connect you, can I ask what you're calling "
                                     "about?")]),
    ("screen_short", "S", [("say", "State your name and the reason for your call.")]),
    ("ivr_acme", "IVR", [("say", "Thank you for calling Acme. For sales, press 1. For support, "
                                 "press 2.")]),
    ("ivr_important", "IVR", [("say", "Your call is important to us. Please listen carefully as "
                                      "our menu options have changed.")]),
    ("ivr_bank", "IVR", [("say", "Welcome to First National Bank. To check your balance, press "
                                 "one. To report a lost card, press two.")]),
    ("ivr_espanol", "IVR", [("say", "Thank you for calling. Para espanol, oprima dos."),
                            ("pause", 500), ("say", "For English, press 1.")]),
    ("ivr_main_menu", "IVR", [("say", "Main menu. Please choose from the following options.")]),
    ("ivr_extension", "IVR", [("say", "If you know your party's extension, you may dial it at any "
                                      "time, or press zero for the operator. For billing, press "
                                      "3.")]),
]


def run(argv):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_samples(path):
    with wave.open(path, "rb") as w:
        assert w.getframerate() == RATE and w.getsampwidth() == 2 and w.getnchannels() == 1
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
        return data


def speak(text, voice, speed, folder):
    """The words at 8 kHz in the telephone band (300-3400 Hz), without espeak's trailing quiet."""
    raw = os.path.join(folder, "raw.wav")
    band = os.path.join(folder, "band.wav")
    run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", raw, text])
    run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", band, "sinc", "300-3400",
         "reverse", "silence", "1", "0.02", "0.5%", "reverse"])
    return read_samples(band)


def beep(hz, ms):
    count = ms * RATE // 1000
    fade = RATE // 200  # 5 ms
    out = array.array("h")
    for i in range(count):
        gain = min(1.0, i / fade, (count - 1 - i) / fade)
        out.append(int(12000 * gain * math.sin(2 * math.pi * hz * i / RATE)))
    return out


def make_call(name, kind, pieces, rng, folder):
    voice = rng.choice(VOICES)
    speed = rng.choice([135, 150, 165, 180, 195])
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
    with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())
    lines = [f"call\t{name}\t{kind}\t{beep_span[0]}\t{beep_span[1]}\t{voice}\t{speed}"]
    lines += [f"say\t{s}\t{e}\t{text}" for s, e, text in says]
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_answer_corpus.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(41)
    lines = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, kind, pieces in CALLS:
            lines += make_call(name, kind, pieces, rng, scratch)
            os.replace(os.path.join(scratch, name + ".wav"), os.path.join(folder, name + ".wav"))
    # Written last: its presence means the corpus is complete.
    with open(os.path.join(folder, "corpus.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(CALLS)} calls in {folder}")


if __name__ == "__main__":
    main()
