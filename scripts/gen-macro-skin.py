#!/usr/bin/env python3
"""Writes the macro page's part of each skin: the page layout tab_mac.xml
(included by the main window's layout), its page layout file
MacroSkev/Macro.json, the tree nodes node.xml and node2.xml, the step row
listitem.xml, the binding row listBindkeys.xml, the menus
marco_group_menu.xml, marco_menu.xml and PopMacroInsert.xml, and the step
editor popmacroset.xml. The images they name are drawn by scripts/draw-macro;
the colours are the shell's (scripts/gen-shell-skin.py).
"""
import importlib.util
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("shell_skin", os.path.join(ROOT, "scripts", "gen-shell-skin.py"))
_shell = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_shell)
SKINS = _shell.SKINS

PNG = "MacroSkev/png/"
RADIO = ("normalimage=\"file='Common/radio_normal.png' dest='0,5,18,23'\" "
         "selectedimage=\"file='Common/radio_selected.png' dest='0,5,18,23'\" "
         "hotimage=\"file='Common/radio_normal.png' dest='0,5,18,23'\" textpadding=\"26,0,0,0\" align=\"left\" "
         "textcolor=\"{text}\" hottextcolor=\"{text}\" selectedtextcolor=\"{text}\" height=\"28\"")
# A choice whose text may take two lines.
WRAPPING_RADIO = RADIO.replace('height="28"', 'height="34" wordbreak="true"')
PANEL = 'bkcolor="{panel}" bordercolor="{border}" bordersize="1" borderround="8,8"'
CAPTION = 'font="1" height="28" textcolor="{text}"'

TAB_MAC = """<?xml version="1.0" encoding="utf-8"?>
<HorizontalLayout name="tab_mac" bkcolor="{window}" inset="16,12,16,16" childpadding="12">
    <VerticalLayout name="ver_Macro_Groups" width="250" """ + PANEL + """ inset="10,8,10,10" childpadding="8">
        <Label name="lab_Macro_Groups" resourcetext="true" text="Macro_Groups" """ + CAPTION + """ />
        <TreeView name="tre_Macro_GroupDisplay" visiblefolderbtn="true" visiblecheckbtn="true" indent="18" vscrollbar="true" itemtextcolor="{text}" itemhotbkcolor="{border}" itemselectedbkcolor="{accent}" itemselectedtextcolor="#FFFFFFFF" />
        <HorizontalLayout height="32" childpadding="8">
            <Button name="opt_Macro_AddMacGroup" resourcetext="true" text="Macro_NewGroup" />
            <Button name="opt_Macro_AddNewMac" resourcetext="true" text="Macro_NewMacro" />
        </HorizontalLayout>
    </VerticalLayout>
    <VerticalLayout name="ver_Macro_Steps" """ + PANEL + """ inset="10,8,10,10" childpadding="8">
        <Label name="lab_Macro_Steps" resourcetext="true" text="Macro_Steps" """ + CAPTION + """ />
        <List name="list_Macro_KeyDisplay" vscrollbar="true" itemhotbkcolor="{border}" itemselectedbkcolor="{window}" bordercolor="{border}" bordersize="1" />
        <HorizontalLayout height="32" childpadding="8">
            <CheckBox name="btn_Macro_Record" height="32" resourcetext="true" text="Macro_Record" align="center" textpadding="0,0,0,0" normalimage="file='Common/btn_normal.png' corner='6,6,6,6'" hotimage="file='Common/btn_hot.png' corner='6,6,6,6'" selectedimage="file='Common/btn_pushed.png' corner='6,6,6,6'" disabledimage="file='Common/btn_disabled.png' corner='6,6,6,6'" />
            <Button name="btn_Macro_InsertKey" width="96" resourcetext="true" text="Macro_Insert" />
            <Button name="btn_Macro_Delete" width="96" resourcetext="true" text="Macro_Delete" />
            <Button name="btn_Macro_Temp" width="1" visible="false" />
        </HorizontalLayout>
    </VerticalLayout>
    <VerticalLayout name="ver_Macro_Side" width="290" childpadding="12">
        <VerticalLayout name="ver_Macro_Loop" height="160" """ + PANEL + """ inset="12,8,12,10" childpadding="4">
            <Label name="lab_Macro_Loop" resourcetext="true" text="Macro_Loop" """ + CAPTION + """ />
            <Option name="opt_Macro_CycleUntilRelease" group="MacroLoopMode" resourcetext="true" text="Macro_UntilRelease" """ + WRAPPING_RADIO + """ />
            <Option name="opt_Macro_CycleUntilClick" group="MacroLoopMode" resourcetext="true" text="Macro_UntilPress" """ + WRAPPING_RADIO + """ />
            <HorizontalLayout height="28" childpadding="8">
                <Option name="opt_Macro_CycleTimes" group="MacroLoopMode" resourcetext="true" text="Macro_RepeatTimes" """ + RADIO + """ />
                <Edit name="Edit_Macro_Time" width="70" height="28" text="1" textpadding="6,0,6,0" />
            </HorizontalLayout>
        </VerticalLayout>
        <VerticalLayout name="ver_Macro_Bindings" """ + PANEL + """ inset="12,8,12,10" childpadding="4">
            <HorizontalLayout height="28">
                <Label name="label_bindkeys" resourcetext="true" text="Macro_Bindings" font="1" textcolor="{text}" />
                <Label name="label_bindkeys_num" width="40" align="right" font="1" textcolor="{accent}" />
            </HorizontalLayout>
            <VerticalLayout name="VLayout_BindKeys_Info" childpadding="4">
                <HorizontalLayout height="22" childpadding="6">
                    <Label resourcetext="true" text="Macro_Device" width="84" textcolor="{muted}" />
                    <Label resourcetext="true" text="Macro_Profile" width="100" textcolor="{muted}" />
                    <Label resourcetext="true" text="Macro_Button" textcolor="{muted}" />
                </HorizontalLayout>
                <VerticalLayout name="VLayout_BindKeys" vscrollbar="true" childpadding="2" />
            </VerticalLayout>
        </VerticalLayout>
    </VerticalLayout>
    <Edit name="EditGrpNodeAll" float="true" pos="0,0,0,0" enabled="false" textpadding="4,0,4,0" />
</HorizontalLayout>
"""

NODE_COMMON = ('height="30" folderattr="width=&quot;16&quot; normalimage=&quot;file=\'' + PNG +
               'tree_collapsed.png\'&quot; selectedimage=&quot;file=\'' + PNG + 'tree_expanded.png\'&quot;" '
               'itemattr="textpadding=&quot;6,0,4,0&quot; endellipsis=&quot;true&quot;" '
               'itemtextcolor="{text}" itemhottextcolor="{text}" selitemtextcolor="#FFFFFFFF" ')

NODE = """<?xml version="1.0" encoding="utf-8"?>
<TreeNode """ + NODE_COMMON + """checkboxattr="width=&quot;22&quot; normalimage=&quot;file='""" + PNG + """group.png' dest='2,6,20,24'&quot; selectedimage=&quot;file='""" + PNG + """group.png' dest='2,6,20,24'&quot;" />
"""

NODE2 = """<?xml version="1.0" encoding="utf-8"?>
<TreeNode """ + NODE_COMMON + """checkboxattr="width=&quot;22&quot; normalimage=&quot;file='""" + PNG + """macro.png' dest='2,6,20,24'&quot; selectedimage=&quot;file='""" + PNG + """macro.png' dest='2,6,20,24'&quot;">
    <Button name="ToSave" width="26" height="30" visible="false" normalimage="file='""" + PNG + """ToSave_normal.png' dest='3,5,23,25'" hotimage="file='""" + PNG + """ToSave_hot.png' dest='3,5,23,25'" pushedimage="file='""" + PNG + """ToSave_hot.png' dest='3,5,23,25'" />
</TreeNode>
"""

LISTITEM = """<?xml version="1.0" encoding="utf-8"?>
<ListContainerElement height="34" inset="8,0,6,0" childpadding="8">
    <Control name="type" width="25" height="25" padding="0,4,0,0" bkimage="file='""" + PNG + """KB2.png'" />
    <Label name="key" textcolor="{text}" endellipsis="true" />
    <Control name="option" width="25" height="25" padding="0,4,0,0" />
    <Label name="delay" width="80" align="right" textcolor="{muted}" />
    <Button name="modify" width="22" height="22" padding="0,6,0,0" normalimage="file='""" + PNG + """modify_normal.png'" hotimage="file='""" + PNG + """modify_hot.png'" pushedimage="file='""" + PNG + """modify_hot.png'" />
</ListContainerElement>
"""

LISTBINDKEYS = """<?xml version="1.0" encoding="utf-8"?>
<HorizontalLayout height="24" childpadding="6">
    <Label name="DeviceName" width="84" textcolor="{text}" endellipsis="true" />
    <Label name="DeviceConfig" width="100" textcolor="{muted}" endellipsis="true" />
    <Label name="DeviceKey" textcolor="{text}" endellipsis="true" />
</HorizontalLayout>
"""


def menu(items, extra=""):
    rows = "".join('        <MenuElement name="%s" resourcetext="true" text="%s" />\n' % item for item in items)
    return ("""<?xml version="1.0" encoding="utf-8"?>
<Window>
    <Include source="Common/style.xml" />
    <Menu inset="4,4,4,4" bkcolor="{panel}" bordercolor="{border}" bordersize="1" itemtextcolor="{text}" itemhotbkcolor="{border}" itemhottextcolor="{text}" itemselectedbkcolor="{border}" itemselectedtextcolor="{text}" itemtextpadding="14,0,14,0">
""" + rows + extra + """    </Menu>
</Window>
""")


GROUP_MENU = menu([("group_rename", "Macro_Rename"), ("GroupDelete", "Macro_Delete"),
                   ("group_import", "Macro_ImportGroup"), ("group_export", "Macro_ExportGroup"),
                   ("group_reset", "Macro_ResetGroups")])
MACRO_MENU = menu([("marco_rename", "Macro_Rename"), ("marco_delete", "Macro_Delete")])
INSERT_MENU = menu([("menu_Macro_InsertMouse", "Macro_Mouse"), ("menu_Macro_InsertKB", "Macro_Keyboard"),
                    ("menu_Macro_InsertXY", "Macro_Move")],
                   """        <HorizontalLayout height="34" inset="10,2,10,2" childpadding="6">
            <Option name="opt_InsertBefor" group="MacroInsertPos" resourcetext="true" text="Pop_Before" autocalcwidth="true" """ + RADIO + """ />
            <Option name="opt_InsertAfter" group="MacroInsertPos" resourcetext="true" text="Pop_After" autocalcwidth="true" """ + RADIO + """ />
        </HorizontalLayout>
""")

ROW = '<HorizontalLayout height="28" childpadding="12">'
POPMACROSET = """<?xml version="1.0" encoding="utf-8"?>
<Window size="420,336" caption="0,0,0,40">
    <Include source="Common/style.xml" />
    <VerticalLayout bkcolor="{window}" bordercolor="{border}" bordersize="1">
        <HorizontalLayout height="40" bkcolor="{panel}" inset="18,4,4,4">
            <Label name="lab_Motify_Title" resourcetext="true" text="Edit item" font="1" textcolor="{text}" />
        </HorizontalLayout>
        <VerticalLayout inset="24,18,24,0" childpadding="12">
            """ + ROW + """
                <Label resourcetext="true" text="Pop_Kind" width="120" wordbreak="true" textcolor="{muted}" />
                <Combo name="btn_Modify_ListKeyType" width="230" height="28">
                    <ListLabelElement resourcetext="true" text="MouseType" />
                    <ListLabelElement resourcetext="true" text="KeyboardValue" />
                    <ListLabelElement resourcetext="true" text="XYType" />
                </Combo>
            </HorizontalLayout>
            """ + ROW + """
                <Label name="lab_Motify_TypeName" resourcetext="true" text="KeyboardValue" width="120" wordbreak="true" textcolor="{muted}" />
                <Combo name="btn_Modify_MouseType" width="230" height="28">
                    <ListLabelElement text="Left Click" />
                    <ListLabelElement text="Middle Click" />
                    <ListLabelElement text="Right Click" />
                </Combo>
                <Combo name="btn_Motify_XYType" width="230" height="28" visible="false">
                    <ListLabelElement text="\u2190 \u2191" />
                    <ListLabelElement text="\u2190 \u2193" />
                    <ListLabelElement text="\u2192 \u2191" />
                    <ListLabelElement text="\u2192 \u2193" />
                </Combo>
                <CheckBox name="chk_Modify_KeyboardValue" width="230" height="28" visible="false" align="center" textpadding="8,0,8,0" normalimage="file='Common/edit_normal.png' corner='4,4,4,4'" hotimage="file='Common/edit_hot.png' corner='4,4,4,4'" selectedimage="file='Common/edit_focus.png' corner='4,4,4,4'" disabledimage="file='Common/edit_normal.png' corner='4,4,4,4'" textcolor="{text}" selectedtextcolor="{accent}" />
            </HorizontalLayout>
            <HorizontalLayout name="Layout_Motify_XYValue" height="28" childpadding="8" visible="false">
                <Control width="112" />
                <CheckBox name="chk_Motify_XDirect" width="44" text="X" mouse="false" />
                <Edit name="edit_Motify_Xvalue" width="56" height="28" textpadding="6,0,6,0" />
                <Control width="6" />
                <CheckBox name="chk_Motify_YDirect" width="44" text="Y" mouse="false" />
                <Edit name="edit_Motify_Yvalue" width="56" height="28" textpadding="6,0,6,0" />
            </HorizontalLayout>
            """ + ROW + """
                <Label name="lab_Motify_StatusText" resourcetext="true" text="Pop_Release" width="120" wordbreak="true" textcolor="{muted}" />
                <CheckBox name="btn_Motify_Status" width="28" />
            </HorizontalLayout>
            """ + ROW + """
                <Label resourcetext="true" text="Pop_Delay" width="120" wordbreak="true" textcolor="{muted}" />
                <Edit name="edit_Motify_Delay" width="120" height="28" textpadding="6,0,6,0" />
            </HorizontalLayout>
        </VerticalLayout>
        <HorizontalLayout height="60" inset="0,12,24,16" childpadding="12">
            <Control />
            <Button name="btn_Motify_Apply" width="110" resourcetext="true" text="MessageOK" />
            <Button name="btn_Motify_Cancel" width="110" resourcetext="true" text="MessageCancel" />
            <Button name="btn_Motify_Temp" width="1" visible="false" />
        </HorizontalLayout>
    </VerticalLayout>
</Window>
"""

XML = {
    "tab_mac.xml": TAB_MAC, "node.xml": NODE, "node2.xml": NODE2, "listitem.xml": LISTITEM,
    "listBindkeys.xml": LISTBINDKEYS, "marco_group_menu.xml": GROUP_MENU, "marco_menu.xml": MACRO_MENU,
    "PopMacroInsert.xml": INSERT_MENU, "popmacroset.xml": POPMACROSET,
}

# The controls of the page, in the order the page layout file lists them.
PAGE_CONTROLS = [
    ("tre_Macro_GroupDisplay", "label"), ("list_Macro_KeyDisplay", "label"), ("EditGrpNodeAll", "label"),
    ("opt_Macro_CycleUntilRelease", "option"), ("opt_Macro_CycleUntilClick", "option"),
    ("opt_Macro_CycleTimes", "option"), ("Edit_Macro_Time", "label"), ("btn_Macro_Temp", "button"),
    ("btn_Macro_Record", "option"), ("opt_Macro_AddMacGroup", "button"), ("opt_Macro_AddNewMac", "button"),
    ("btn_Macro_InsertKey", "button"), ("btn_Macro_Delete", "button"), ("label_bindkeys", "label"),
    ("label_bindkeys_num", "label"), ("VLayout_BindKeys_Info", "label"), ("VLayout_BindKeys", "label"),
]


def page_layout():
    # The skin's XML places the controls; the file names them for the page and
    # gives the page its container.
    return {
        "Containerinfo": {"containname": "tab_mac", "width": 990, "height": 630, "bkimage": "",
                          "normalimage": "", "overimage": "", "downimage": ""},
        "Controlinfo": [{"type": kind, "ctrlname": name} for name, kind in PAGE_CONTROLS],
    }


def main():
    for skin, colours in SKINS.items():
        folder = os.path.join(ROOT, "res", *skin.split("/"))
        for name, text in XML.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(_shell.fill(text, colours))
        os.makedirs(os.path.join(folder, "MacroSkev"), exist_ok=True)
        with open(os.path.join(folder, "MacroSkev", "Macro.json"), "w", encoding="utf-8") as f:
            json.dump(page_layout(), f, indent=4, sort_keys=True)
            f.write("\n")
        print("wrote", folder)


if __name__ == "__main__":
    sys.exit(main())
