#!/usr/bin/env python3
"""Writes the main window's layouts of each skin: MainWnd.xml (the frame: the
home bar, the page tabs, the status bar with the connection and the battery,
the masks), popApplyProgress.xml (the apply progress) and tray_menu.xml (the
notification-area menu). The mouse and macro pages live in mouse_page.xml and tab_mac.xml,
which the frame includes; their owners write them (a placeholder of the mouse
page is written only while it is missing). Run it after changing a layout here.
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The palette of scripts/draw-skins, as ARGB.
SKINS = {
    "skin/dark": {"window": "#FF1B1E24", "panel": "#FF262A32", "border": "#FF3A404C", "text": "#FFE6E8EE",
                  "muted": "#FF7C8494", "accent": "#FF19B5FE", "warn": "#FFFF5A4E", "mask": "#99101216"},
    "skin/light": {"window": "#FFF3F4F7", "panel": "#FFFFFFFF", "border": "#FFD0D4DC", "text": "#FF1F2329",
                   "muted": "#FF8A919E", "accent": "#FF1677FF", "warn": "#FFE5484D", "mask": "#80303640"},
}

MAIN = """<?xml version="1.0" encoding="utf-8"?>
<Window size="990,690" caption="0,0,0,60" roundcorner="6,6">
    <Include source="Common/style.xml" />
    <VerticalLayout name="mainwnd_root" bkcolor="{window}" bordercolor="{border}" bordersize="1">
        <!-- The home bar: its controls are placed and skinned by Home/Home.json. -->
        <HorizontalLayout name="home_bar" height="60">
            <Label name="app_title" float="true" pos="24,14,320,46" resourcetext="true" text="Main_Title"
                   textcolor="{text}" font="2" />
            <Option name="btn_Null" group="navigation_bar" resourcetext="true" text="Nav_Mouse" font="1"
                    textcolor="{muted}" hottextcolor="{text}" selectedtextcolor="#FFFFFFFF"
                    bindtablayoutname="tab_main" bindtabindex="0" selected="true" />
            <Option name="btn_Mac" group="navigation_bar" resourcetext="true" text="Nav_Macro" font="1"
                    textcolor="{muted}" hottextcolor="{text}" selectedtextcolor="#FFFFFFFF"
                    bindtablayoutname="tab_main" bindtabindex="1" />
            <Option name="ChangeSkin" resourcetext="true" tooltip="Btn_Skin" />
            <Button name="btn_set" resourcetext="true" tooltip="Btn_Setting" />
            <Control name="mainwnd_red_point" float="true" pos="874,14,880,20" bkcolor="{warn}"
                     borderround="3,3" visible="false" />
            <Button name="btn_min" resourcetext="true" tooltip="Btn_Minimize" />
            <Button name="btn_close" resourcetext="true" tooltip="Btn_Close" />
        </HorizontalLayout>
        <Control height="1" bkcolor="{border}" />
        <TabLayout name="tab_main">
            <VerticalLayout name="ver_mousepage">
                <Include source="mouse_page.xml" />
            </VerticalLayout>
            <VerticalLayout name="ver_macropage">
                <Include source="tab_mac.xml" />
            </VerticalLayout>
        </TabLayout>
        <Control height="1" bkcolor="{border}" />
        <!-- The status bar: connection, battery, version. -->
        <HorizontalLayout name="status_bar" height="44" bkcolor="{panel}" inset="18,6,18,6" childpadding="10">
            <Control name="connect_state" width="32" height="32" bkimage="Home/UsbConnect.png" resourcetext="true"
                     tooltip="Conn_None" />
            <Control width="8" />
            <HorizontalLayout name="battery_layout" width="96" height="32" resourcetext="true" tooltip="Conn_Battery">
                <Control name="battery_frame" float="true" pos="0,6,40,26" bkimage="Home/battery.png" mouse="false" />
                <Progress name="battery_progress" float="true" pos="4,10,33,22" min="0" max="100" value="0"
                          bkimage="" foreimage="" bkcolor="#00000000" forecolor="{accent}" mouse="false" />
                <Progress name="battery_progress2" visible="false" forecolor="{warn}" bkcolor="{accent}" />
                <Control name="in_charge" float="true" pos="44,6,56,26" bkimage="Home/charging.png"
                         visible="false" mouse="false" />
                <Label name="battery_Text" float="true" pos="60,6,96,26" text="" textcolor="{text}" font="0"
                       mouse="false" />
            </HorizontalLayout>
            <Control />
            <Button name="modal_popwnd_btn" width="110" height="30" resourcetext="true" text="Set_Version" />
        </HorizontalLayout>
        <!-- Masks over the whole window while a notice or the settings window is open. -->
        <Control name="tranWnd" float="true" pos="0,0,990,690" bkcolor="{mask}" visible="false" />
        <Control name="tranWnd_setting" float="true" pos="0,0,990,690" bkcolor="{mask}" visible="false" />
        <!-- The apply progress (popApplyProgress.xml). -->
        <Include source="popApplyProgress.xml" />
        <Button name="TmpFocusButton" float="true" pos="0,0,0,0" />
    </VerticalLayout>
</Window>
"""

# The apply progress over the pages: a ring and "applying" while a full run
# writes, a bar while a partial one does, and the notice of changes not
# written. It takes no pointer input: a click on it reaches the control below.
APPLY_PROGRESS = """<?xml version="1.0" encoding="utf-8"?>
<Window>
    <VerticalLayout name="gif_vertical" float="true" pos="395,290,595,400" bkcolor="{panel}"
                    bordercolor="{border}" bordersize="1" borderround="8,8" inset="20,16,20,16"
                    childpadding="10" visible="false" mouse="false" mousechild="false">
        <HorizontalLayout height="32" childpadding="10">
            <Control />
            <GifAnim name="ring" width="32" height="32" bkimage="Common/loading.gif" visible="false" />
            <Control />
        </HorizontalLayout>
        <Label name="text_apply" height="22" align="center" resourcetext="true" text="Mouse_Applying"
               textcolor="{text}" visible="false" />
        <Progress name="apply_progress" height="8" min="0" max="100" value="0" visible="false" />
    </VerticalLayout>
</Window>
"""

TRAY_MENU = """<?xml version="1.0" encoding="utf-8"?>
<Window>
    <Include source="Common/style.xml" />
    <Menu bkcolor="{panel}" bordercolor="{border}" bordersize="1" inset="2,4,2,4">
        <MenuElement name="show" height="30" resourcetext="true" text="Tray_Show" textcolor="{text}"
                     textpadding="14,0,14,0" />
        <MenuElement name="exit" height="30" resourcetext="true" text="Tray_Exit" textcolor="{text}"
                     textpadding="14,0,14,0" />
    </Menu>
</Window>
"""

# Placeholders of the page layouts, written only while their owners have
# written none.
PAGE = """<?xml version="1.0" encoding="utf-8"?>
<Window>
    <VerticalLayout name="{page}_placeholder" inset="40,30,40,30" childpadding="12">
        <Label height="28" resourcetext="true" text="{title}" textcolor="{text}" font="2" />
        <Control />
    </VerticalLayout>
</Window>
"""


def fill(text, values):
    for key, value in values.items():
        text = text.replace("{" + key + "}", value)
    if "{" in text:
        raise SystemExit("unfilled value in " + text[:80])
    return text


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    for skin, colours in SKINS.items():
        folder = os.path.join(ROOT, "res", *skin.split("/"))
        write(os.path.join(folder, "MainWnd.xml"), fill(MAIN, colours))
        write(os.path.join(folder, "tray_menu.xml"), fill(TRAY_MENU, colours))
        write(os.path.join(folder, "popApplyProgress.xml"), fill(APPLY_PROGRESS, colours))
        for page, title in (("mouse_page", "Nav_Mouse"),):
            path = os.path.join(folder, page + ".xml")
            if not os.path.exists(path):
                write(path, fill(PAGE, dict(colours, page=page, title=title)))
        print("wrote", folder)


if __name__ == "__main__":
    sys.exit(main())
