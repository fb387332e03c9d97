#!/usr/bin/env python3
"""Writes the long seeds of fuzz_pageeditors into fuzz/corpus/fuzz_pageeditors.

Each seed is one editing session of thousands of keys: typing runs, cursor
moves, line deletes and inserts, paint and colour pickers, page turns, the
keyboard help and choice, and now and then a leave (Esc or F10) after which
the target opens the editor again on what was left. The sessions come from a
fixed random seed, so running this again writes the same files.

Input layout (see fuzz_pageeditors.cpp): byte 0 chooses the editor (bit 0:
help page) and is the background; byte 1 the stored line count; then lines
as a length byte and its bytes, ended by 0xFF; then one byte a key, where
0xE7 and up stand for the keys without a character (0xE7 + scan - 0x3B),
0xE5 and 0xE6 for Alt+U and Alt+E, and 0xDE..0xE4 for the block keys
(Shift+Up, Shift+Down, Shift+Left, Shift+Right, Alt+C, Alt+X, Alt+V).
"""
import os
import random

F = {n: 0xE7 + n - 1 for n in range(1, 11)}  # F1..F10
HOME, UP, PGUP, LEFT, RIGHT, END, DOWN, PGDN, INS, DEL = 0xF3, 0xF4, 0xF5, 0xF7, 0xF9, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF
ENTER, ESC, BS = 13, 27, 8


def packed(text, attrs):
    """A row of cells packed as the programs store it: attribute runs, then
    the characters with blank runs shortened."""
    out = bytearray()
    i = 0
    while i < len(attrs):
        j = i
        while j < len(attrs) and attrs[j] == attrs[i] and j - i < 255:
            j += 1
        out += bytes([attrs[i], j - i])
        i = j
    out += b"\0\0"
    blanks = 0
    for ch in text.rstrip(b" "):
        if ch == 32:
            blanks += 1
            continue
        if blanks > 1:
            out += bytes([0, blanks])
        elif blanks == 1:
            out += b" "
        out.append(ch)
        blanks = 0
    return bytes(out)


def line(rng, cells, background):
    words = [b"shalom", b"toda", b"\x80\x81\x82", b"help", b"F1", b"\x99\x93\x85", b"menu"]
    text = b" ".join(rng.choice(words) for _ in range(rng.randint(0, 6)))[:cells].ljust(cells)
    attrs = [background] * cells
    for _ in range(rng.randint(0, 3)):
        a, b = sorted(rng.randrange(cells) for _ in range(2))
        colour = rng.randrange(256)
        for k in range(a, b + 1):
            attrs[k] = colour
    return packed(text, attrs)


def keys(rng, count, help_page):
    out = []
    while len(out) < count:
        r = rng.random()
        if r < 0.35:  # a typing run
            for _ in range(rng.randint(1, 30)):
                out.append(rng.choice(list(range(33, 127)) + list(range(0x80, 0x9B)) + [32] * 8))
        elif r < 0.55:
            out += [rng.choice([UP, DOWN, LEFT, RIGHT])] * rng.randint(1, 12)
        elif r < 0.62:
            out.append(rng.choice([ENTER, BS, HOME, END]))
        elif r < 0.67:
            out.append(rng.choice([INS, DEL, DEL]))
        elif r < 0.73:
            out.append(rng.choice([F[7], F[8]]))
        elif r < 0.77:  # paint on, a few moves, paint off
            out += [F[6]] + [rng.choice([LEFT, RIGHT, DOWN])] * rng.randint(1, 6) + [F[6]]
        elif r < 0.81:  # the paint colour
            out += [F[5]] + [RIGHT] * rng.randint(0, 20) + [DOWN] + [LEFT] * rng.randint(0, 7) + [ENTER]
        elif r < 0.84:  # the background
            out += [F[4]] + [rng.choice([LEFT, RIGHT])] * rng.randint(0, 9) + [rng.choice([ENTER, ESC])]
        elif r < 0.86:
            out += [F[2], ord("x")]
        elif r < 0.88:
            out += [F[3]] + [RIGHT] * rng.randint(0, 3) + [ENTER]
        elif r < 0.97 and help_page:
            out += [rng.choice([PGDN, PGDN, PGUP])] * rng.randint(1, 3)
        elif r < 0.985:  # leave; the target opens the editor again
            out.append(rng.choice([ESC, F[10]]))
    return out[:count]


def seed(rng, help_page, background, lines, count, key_count):
    cells = 76 if help_page else 32
    data = bytearray([background | 1 if help_page else background & 0xFE, count & 0xFF])
    for kind in lines:
        if kind == "row":
            text = line(rng, cells, background)
        elif kind == "long":  # runs and text past the row
            text = bytes([0x4F, 0xFF, 0, 0]) + b"W" * 200
        elif kind == "open":  # no terminator
            text = bytes([0x4F])
        else:
            text = b""
        data += bytes([len(text)]) + text
    data.append(0xFF)
    data += bytes(keys(rng, key_count, help_page))
    return bytes(data)


def main():
    rng = random.Random(20261222)
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_pageeditors")
    seeds = {
        "panel-long-session": seed(rng, False, 0x1E, ["row"] * 5, 5, 3000),
        "panel-fourteen-lines-session": seed(rng, False, 0x17, ["row"] * 14, 14, 4000),
        "panel-odd-lines-session": seed(rng, False, 0x20, ["long", "open", "empty", "row"], 4, 2000),
        "help-long-session": seed(rng, True, 0x1F, ["row"] * 40 + ["long", "open", "empty"], 43, 6000),
        "help-empty-session": seed(rng, True, 0x71, [], 0, 2500),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
