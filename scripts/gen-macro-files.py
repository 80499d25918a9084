#!/usr/bin/env python3
"""Writes the macro files that ship in res/: the built-in macro lists of the
mouse page (res/MouseSkev/ShortCutMac.json, res/MouseSkev/OtherKeyMac.json)
and the factory and first macro file of the macro page
(res/MacroSkev/MacroDataReset/macroConfigReset.json,
res/MacroSkev/MacroData/macroConfig.json).

It also writes the sample exchange and legacy files of the macro tests
(tests/macro/fixtures/Sample.Macro.Config, tests/macro/fixtures/Sample.dat).

They are written exactly as the program writes them (indent 4, keys in byte
order, CR LF line ends), so that a load and save leaves them unchanged. The
files are committed; run this again after changing a macro here."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

STEPS = 500
PRESS, RELEASE = 1, 2
CTRL, SHIFT, WIN = 0xE0, 0xE1, 0xE3
LEFT = 241
KEY = {c: 0x04 + i for i, c in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}
TIMES, UNTIL_RELEASE, UNTIL_CLICK = 0, 1, 2


def name(text):
    units = text.encode("utf-16-le")
    return [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]


def mac_data(steps, rpt_type=TIMES, mac_rpt=1):
    """steps: (code, state, delay) in order."""
    sta = [0] * STEPS
    val = [0] * STEPS
    dly = [0] * STEPS
    for i, (code, state, delay) in enumerate(steps):
        val[i], sta[i], dly[i] = code, state, delay
    return {
        "YStep": 0, "YStepEn": 0,
        "extVal": [[0, 0] for _ in range(STEPS)],
        "macDly": dly, "macRpt": mac_rpt, "macSta": sta, "macVal": val,
        "num": len(steps), "numCpi": 0, "numLed": 0, "numMedia": 0,
        "numWhl": 0, "numXY": 0, "rptType": rpt_type,
    }


def chord(*keys, delay=20):
    """Presses the keys in order, then releases them in reverse."""
    return [(k, PRESS, delay) for k in keys] + [(k, RELEASE, delay) for k in reversed(keys)]


def clicks(count, delay):
    out = []
    for _ in range(count):
        out += [(LEFT, PRESS, delay), (LEFT, RELEASE, delay)]
    return out


def macro(guid, text, steps, rpt_type=TIMES, mac_rpt=1):
    return {"BindKeys": 0, "MacroGuid": guid, "MacroName": name(text),
            "macData": mac_data(steps, rpt_type, mac_rpt)}


def write(path, doc):
    text = json.dumps(doc, indent=4, sort_keys=True, ensure_ascii=False)
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text + "\n")


# Functions 100 to 102: copy, double click, fire (the fire delay of the
# profile is added to each step's delay when it is sent).
OTHER_KEYS = [
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000100", "Copy", chord(CTRL, KEY["C"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000101", "Double Click", clicks(2, 20)),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000102", "Fire Key", clicks(1, 10), UNTIL_RELEASE),
]

# Functions 103 to 110.
SHORT_CUTS = [
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000103", "Paste", chord(CTRL, KEY["V"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000104", "Cut", chord(CTRL, KEY["X"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000105", "Select All", chord(CTRL, KEY["A"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000106", "Undo", chord(CTRL, KEY["Z"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000107", "Redo", chord(CTRL, KEY["Y"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000108", "Save", chord(CTRL, KEY["S"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000109", "Find", chord(CTRL, KEY["F"])),
    macro("5F0C1A64-7B0E-4E51-9D1A-6B2C00000110", "Show Desktop", chord(WIN, KEY["D"])),
]

# The macro page's first groups: a few everyday macros to start from.
FACTORY = {"MacroGrpInfo": [
    {"GrpGuid": "0D3B8E52-4C1F-4A8E-A5B7-3E9F10000001", "GrpName": name("Office"),
     "MacroInfo": [
         macro("0D3B8E52-4C1F-4A8E-A5B7-3E9F20000001", "Copy and paste",
               chord(CTRL, KEY["C"]) + [(0, 0, 100)] + chord(CTRL, KEY["V"])),
         macro("0D3B8E52-4C1F-4A8E-A5B7-3E9F20000002", "New tab", chord(CTRL, KEY["T"])),
     ]},
    {"GrpGuid": "0D3B8E52-4C1F-4A8E-A5B7-3E9F10000002", "GrpName": name("Games"),
     "MacroInfo": [
         macro("0D3B8E52-4C1F-4A8E-A5B7-3E9F20000003", "Triple shot", clicks(3, 30)),
         macro("0D3B8E52-4C1F-4A8E-A5B7-3E9F20000004", "Run forward",
               [(SHIFT, PRESS, 20), (KEY["W"], PRESS, 20)] + [(KEY["W"], RELEASE, 20), (SHIFT, RELEASE, 20)],
               UNTIL_RELEASE),
     ]},
]}

write("MouseSkev/OtherKeyMac.json", {"MacroInfo": OTHER_KEYS})
write("MouseSkev/ShortCutMac.json", {"MacroInfo": SHORT_CUTS})
write("MacroSkev/MacroDataReset/macroConfigReset.json", FACTORY)
write("MacroSkev/MacroData/macroConfig.json", FACTORY)


# ---- Test fixtures ---------------------------------------------------------

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "macro", "fixtures")


def write_fixture(name, text):
    os.makedirs(FIXTURES, exist_ok=True)
    with open(os.path.join(FIXTURES, name), "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)


# An exported group: no bindings, "bEncrypt" as an import leaves it.
SHARED = {"GrpGuid": "7E4F1C2A-9B3D-4E5F-8A6B-1C2D3E4F5A6B", "GrpName": name("Shared"), "bEncrypt": 0,
          "MacroInfo": [
              macro("7E4F1C2A-9B3D-4E5F-8A6B-000000000001", "Hello", chord(SHIFT, KEY["H"]) + chord(KEY["I"])),
              macro("7E4F1C2A-9B3D-4E5F-8A6B-000000000002", "Burst", clicks(3, 25), UNTIL_CLICK, 1),
          ]}
write_fixture("Sample.Macro.Config", json.dumps(SHARED, indent=4, sort_keys=True, ensure_ascii=False) + "\n")


def dat_macro(title, rpt_type, mac_rpt, steps):
    """The legacy image of a macro as its text of three-digit fields; steps:
    (state, virtual key, x, y, delay)."""
    image = bytearray(14283)
    units = title.encode("utf-16-le")[:60]
    image[0:len(units)] = units
    image[60] = rpt_type
    image[61:63] = mac_rpt.to_bytes(2, "little")
    image[63:65] = len(steps).to_bytes(2, "little")
    for k, (state, vk, x, y, delay) in enumerate(steps):
        at = 81 + 8 * k
        image[at] = state
        image[at + 1] = vk
        image[at + 2:at + 4] = x.to_bytes(2, "little")
        image[at + 4:at + 6] = y.to_bytes(2, "little")
        image[at + 6:at + 8] = delay.to_bytes(2, "little")
    return "".join("%03d" % b for b in image)


DAT = [
    dat_macro("Hi", 0, 2, [(1, 0x48, 0, 0, 10000), (2, 0x48, 0, 0, 20), (1, 0x49, 0, 0, 20), (2, 0x49, 0, 0, 20)]),
    dat_macro("Click", 1, 1, [(1, 0xF0, 0, 0, 30), (2, 0xF0, 0, 0, 30)]),
]
write_fixture("Sample.dat", "[Init]\nDAT_VER=3\n[Macros]\nmacroNum=%d\n" % len(DAT)
              + "".join("%d=%s\n" % (i, text) for i, text in enumerate(DAT)))
