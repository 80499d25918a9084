#!/usr/bin/env python3
"""Writes the shell's part of each skin: the home page layout
<skin>/Home/Home.json with the four whole-bar images it names (background,
normal, hovered, pressed), the message box layouts msg.xml, msg2.xml and
msg3.xml, and the DPI notice poppush.xml.

The controls' state images are cut out of the three bar images at each
control's rectangle, so each bar image draws every control of the bar in one
state. Images are plain RGBA PNGs written without outside libraries.
"""
import json
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Skin folder (relative to res/) -> colours of the bar: background, control
# face in the normal, hovered and pressed states, and the glyph colour.
SKINS = {
    "skin/dark": {"bar": (27, 30, 36), "normal": (38, 42, 50), "over": (58, 64, 76),
                  "down": (25, 181, 254), "glyph": (230, 232, 238),
                  "window": "#FF1B1E24", "panel": "#FF262A32", "border": "#FF3A404C", "text": "#FFE6E8EE",
                  "muted": "#FF7C8494", "accent": "#FF19B5FE"},
    "skin/light": {"bar": (243, 244, 247), "normal": (255, 255, 255), "over": (208, 212, 220),
                   "down": (22, 119, 255), "glyph": (31, 35, 41),
                   "window": "#FFF3F4F7", "panel": "#FFFFFFFF", "border": "#FFD0D4DC", "text": "#FF1F2329",
                   "muted": "#FF8A919E", "accent": "#FF1677FF"},
}

# The skin's shared fonts and control styles (Common/style.xml of the skin).
STYLE = """    <Include source="Common/style.xml" />
"""

CLOSE = ('normalimage="Common/win_close_normal.png" hotimage="Common/win_close_hot.png"')

# Title bar with the box's title and its close button.
TITLE = """        <HorizontalLayout height="40" bkcolor="{panel}" inset="14,4,4,4">
            <Label name="MessageTitle" resourcetext="true" text="Msg_Title" textcolor="{text}" font="1" />
            <Button name="closebtn" width="32" height="32" """ + CLOSE + """ />
        </HorizontalLayout>
"""

BUTTONS = """        <HorizontalLayout height="56" inset="0,10,0,14" childpadding="12">
            <Control />
            <Button name="confirm_btn" width="110" resourcetext="true" text="Msg_OK" />
            <Button name="cancel_btn" width="110" resourcetext="true" text="Msg_Cancel" />
            <Control width="8" />
        </HorizontalLayout>
"""


def window(width, height, body):
    return ("""<?xml version="1.0" encoding="utf-8"?>
<Window size="%d,%d" caption="0,0,0,40">
""" % (width, height) + STYLE + """    <VerticalLayout bkcolor="{window}" bordercolor="{border}" bordersize="1">
""" + body + """    </VerticalLayout>
</Window>
""")


MESSAGE = """        <VerticalLayout inset="20,16,20,0">
            <Text name="MessageText" textcolor="{text}" wordbreak="true" font="0" />
        </VerticalLayout>
"""

XML = {
    # layout 0, the everyday box
    "msg2.xml": window(400, 210, TITLE + MESSAGE + BUTTONS),
    # layout 1, with room for longer texts
    "msg.xml": window(460, 260, TITLE + MESSAGE + BUTTONS),
    # layout 2, the connection notices of the main window
    "msg3.xml": window(460, 280, TITLE + """        <VerticalLayout inset="20,16,20,0">
            <Text name="MessageTextNoDevice" textcolor="{text}" wordbreak="true" font="0" />
            <Text name="MessageTextWirelessUnconnect" textcolor="{text}" wordbreak="true" font="0"
                  visible="false" />
        </VerticalLayout>
""" + BUTTONS),
    # the DPI notice; no control of it may start a window timer
    "poppush.xml": """<?xml version="1.0" encoding="utf-8"?>
<Window size="280,120">
""" + STYLE + """    <AnimLayout name="animlayout" bkcolor="{window}" bordercolor="{accent}" bordersize="1" inset="14,8,8,10">
        <HorizontalLayout height="24">
            <Label name="dev_name" textcolor="{muted}" font="0" endellipsis="true" />
            <Button name="btn_close" width="24" height="24" """ + CLOSE + """ />
        </HorizontalLayout>
        <HorizontalLayout height="22">
            <Label name="DPIText" width="130" textcolor="{text}" font="0" />
            <Label name="dpilevel" textcolor="{accent}" font="1" />
        </HorizontalLayout>
        <HorizontalLayout height="34">
            <Label name="dpivalue" width="130" textcolor="{text}" font="2" />
            <Label name="curmode" textcolor="{muted}" font="0" align="right" textpadding="0,0,6,0" />
        </HorizontalLayout>
        <Slider name="slider_dpi" min="0" max="100" value="0" mouse="false" />
    </AnimLayout>
</Window>
""",
}

WIDTH, HEIGHT = 990, 60
CONTAINER = "home_bar"
# name, type, [x, y, w, h] inside the bar, glyph
CONTROLS = [
    ("btn_Null", "option", [330, 12, 150, 36], "bar"),
    ("btn_Mac", "option", [500, 12, 150, 36], "bar"),
    ("ChangeSkin", "option", [810, 15, 30, 30], "dot"),
    ("btn_set", "button", [850, 15, 30, 30], "gear"),
    ("btn_min", "button", [890, 15, 30, 30], "minus"),
    ("btn_close", "button", [930, 15, 30, 30], "cross"),
]


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    data = (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def glyph_hit(kind, lx, ly, w, h):
    cx, cy = w / 2, h / 2
    if kind == "minus":
        return abs(ly - cy) < 1.5 and abs(lx - cx) < w * 0.3
    if kind == "cross":
        return (abs((lx - cx) - (ly - cy)) < 1.5 or abs((lx - cx) + (ly - cy)) < 1.5) and abs(lx - cx) < w * 0.3
    if kind == "dot":
        return (lx - cx) ** 2 + (ly - cy) ** 2 < (w * 0.3) ** 2
    if kind == "gear":
        r2 = (lx - cx) ** 2 + (ly - cy) ** 2
        return (w * 0.18) ** 2 < r2 < (w * 0.34) ** 2
    if kind == "bar":
        return abs(ly - (h - 4)) < 1.5 and abs(lx - cx) < w * 0.35
    return False


def bar_image(colours, state):
    def pixel(x, y):
        for _, _, (cx, cy, cw, ch), kind in CONTROLS:
            if cx <= x < cx + cw and cy <= y < cy + ch:
                lx, ly = x - cx, y - cy
                if state and glyph_hit(kind, lx, ly, cw, ch):
                    return (*colours["glyph"], 255)
                if state:
                    return (*colours[state], 255)
        return (*colours["bar"], 255)
    return pixel


def fill(text, colours):
    for key, value in colours.items():
        if isinstance(value, str):
            text = text.replace("{" + key + "}", value)
    if "{" in text:
        raise SystemExit("unfilled colour in " + text[:80])
    return text


def layout(skin):
    return {
        "Containerinfo": {
            "containname": CONTAINER, "width": WIDTH, "height": HEIGHT,
            "bkimage": "Home/home_bk.png", "normalimage": "Home/home_normal.png",
            "overimage": "Home/home_over.png", "downimage": "Home/home_down.png",
        },
        "Controlinfo": [{"type": kind, "ctrlname": name, "pos": pos, "visible": "true"}
                        for name, kind, pos, _ in CONTROLS],
    }


def main():
    for skin, colours in SKINS.items():
        folder = os.path.join(ROOT, "res", *skin.split("/"), "Home")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Home.json"), "w", encoding="utf-8") as f:
            json.dump(layout(skin), f, indent=4, sort_keys=True)
            f.write("\n")
        png(os.path.join(folder, "home_bk.png"), WIDTH, HEIGHT, bar_image(colours, None))
        for state in ("normal", "over", "down"):
            png(os.path.join(folder, f"home_{state}.png"), WIDTH, HEIGHT, bar_image(colours, state))
        skin_folder = os.path.dirname(folder)
        for name, text in XML.items():
            with open(os.path.join(skin_folder, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(fill(text, colours))
        print("wrote", skin_folder)


if __name__ == "__main__":
    sys.exit(main())
