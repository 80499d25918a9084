#!/usr/bin/env python3
"""Writes the layouts of the main window's three dialogs into each skin: the
close dialog ClosePop.xml, the settings window setting.xml and the version
window SoftVersion.xml. Colours come from the shell skin's palette
(gen-shell-skin.py); the images are the skin's common ones (scripts/draw-skins).
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("shell_skin", os.path.join(HERE, "gen-shell-skin.py"))
shell_skin = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(shell_skin)

# The language list: code (the item's name) and the language's own name.
LANGUAGES = [
    ("lan_cn", "简体中文"), ("lan_en", "English"), ("lan_fr", "Français"), ("lan_bili", "Français (bilingue)"),
    ("lan_de", "Deutsch"), ("lan_sp", "Español"), ("lan_it", "Italiano"), ("lan_ru", "Русский"),
    ("lan_tu", "Türkçe"), ("lan_po", "Português"), ("lan_th", "ไทย"), ("lan_kr", "한국어"),
    ("lan_jp", "日本語"), ("lan_ar", "العربية"), ("lan_pl", "Polski"), ("lan_cz", "Čeština"),
    ("lan_se", "Svenska"), ("lan_nl", "Nederlands"), ("lan_pobr", "Português (Brasil)"), ("lan_cntw", "繁體中文"),
    ("lan_nlbe", "Nederlands (België)"), ("lan_da", "Dansk"), ("lan_sl", "Slovenščina"), ("lan_fa", "فارسی"),
    ("lan_ua", "Українська"), ("lan_frbe", "Français (Belgique)"), ("lan_hun", "Magyar"),
    ("lan_ind", "Bahasa Indonesia"), ("lan_gr", "Ελληνικά"),
]

CLOSE = 'normalimage="Common/win_close_normal.png" hotimage="Common/win_close_hot.png"'
# A round choice of an option group, and a text button that looks like a link.
RADIO = ('normalimage="file=\'Common/radio_normal.png\' dest=\'0,5,18,23\'" '
         'hotimage="file=\'Common/radio_normal.png\' dest=\'0,5,18,23\'" '
         'selectedimage="file=\'Common/radio_selected.png\' dest=\'0,5,18,23\'" '
         'textpadding="26,0,0,0" align="left" height="28" textcolor="{text}" hottextcolor="{text}" '
         'selectedtextcolor="{text}"')
LINK = ('normalimage="" hotimage="" pushedimage="" textcolor="{accent}" hottextcolor="{text}" '
        'pushedtextcolor="{accent}" align="left"')
RED_POINT = 'width="8" height="8" bkcolor="#FFFF4D4F" borderround="4,4"'


def window(width, height, title_id, close_name, body):
    return ("""<?xml version="1.0" encoding="utf-8"?>
<Window size="%d,%d" caption="0,0,0,40">
    <Include source="Common/style.xml" />
    <VerticalLayout bkcolor="{window}" bordercolor="{border}" bordersize="1">
        <HorizontalLayout height="40" bkcolor="{panel}" inset="14,4,4,4">
            <Label resourcetext="true" text="%s" textcolor="{text}" font="1" />
            <Button name="%s" width="32" height="32" %s />
        </HorizontalLayout>
""" % (width, height, title_id, close_name, CLOSE) + body + """    </VerticalLayout>
</Window>
""")


CLOSE_POP = window(420, 250, "Close_Title", "btn_close", """        <VerticalLayout inset="28,18,28,0" childpadding="6">
            <Option name="Minimize" group="CloseAction" resourcetext="true" text="Close_Minimize" """ + RADIO + """ />
            <Option name="Exit" group="CloseAction" resourcetext="true" text="Close_Exit" """ + RADIO + """ />
            <Control height="8" />
            <CheckBox name="NotRemindAgain" resourcetext="true" text="Close_NotRemind" />
        </VerticalLayout>
        <HorizontalLayout height="56" inset="0,10,0,14" childpadding="12">
            <Control />
            <Button name="OkButton" width="110" resourcetext="true" text="Msg_OK" />
            <Button name="CancelButton" width="110" resourcetext="true" text="Msg_Cancel" />
            <Control width="8" />
        </HorizontalLayout>
""")


def fit(width, padding=14):
    """At least `width` wide, wider when the language's text needs it."""
    return 'autocalcwidth="true" minwidth="%d" textpadding="%d,0,%d,0"' % (width, padding, padding)


def caption(text_id, width=150):
    return ('<Label resourcetext="true" text="%s" %s textcolor="{muted}" font="0" />' % (text_id, fit(width, 0)))


def time_rows(title_id, edit, slider, value, minimum, maximum):
    return """                    <VerticalLayout height="50" childpadding="4">
                        <HorizontalLayout height="22">
                            """ + caption(title_id) + """
                            <Control />
                            <Label name="%s" width="40" align="right" textcolor="{accent}" font="1" />
                            <Label resourcetext="true" text="Set_Minutes" autocalcwidth="true" minwidth="36" textpadding="6,0,0,0" textcolor="{muted}" />
                        </HorizontalLayout>
                        <HorizontalLayout height="24" childpadding="12">
                            <Slider name="%s" min="%d" max="%d" value="%d" padding="0,4,0,0" />
                            <Edit name="%s" width="56" height="24" numberonly="true" maxchar="3" textpadding="6,0,6,0" />
                        </HorizontalLayout>
                    </VerticalLayout>
""" % (value, slider, minimum, maximum, minimum, edit)


LANGUAGE_ITEMS = "\n".join(
    '                            <ListLabelElement name="%s" text="%s" />' % (code, name) for code, name in LANGUAGES)

SETTING = window(660, 500, "Set_Title", "btn_close", """        <HorizontalLayout>
            <VerticalLayout width="160" bkcolor="{panel}" inset="0,16,0,0" childpadding="4">
                <Option name="opt_routine" group="SettingTab" height="36" selected="true" resourcetext="true" text="Set_General" bindtablayoutname="tab_setting" bindtabindex="0" />
                <Option name="opt_more" group="SettingTab" height="36" resourcetext="true" text="Set_More" bindtablayoutname="tab_setting" bindtabindex="1" />
                <HorizontalLayout height="36">
                    <Option name="opt_about" group="SettingTab" resourcetext="true" text="Set_About" bindtablayoutname="tab_setting" bindtabindex="2" />
                    <Control name="setting_red_point" """ + RED_POINT + """ padding="0,8,14,0" visible="false" />
                </HorizontalLayout>
            </VerticalLayout>
            <TabLayout name="tab_setting" inset="28,18,28,18">
                <VerticalLayout childpadding="8">
                    <HorizontalLayout height="28">
                        """ + caption("Set_Language") + """
                        <Combo name="btn_language" width="240" height="28" textpadding="8,0,24,0" dropboxsize="0,300">
""" + LANGUAGE_ITEMS + """
                        </Combo>
                    </HorizontalLayout>
                    <Control height="4" />
                    <CheckBox name="opt_automaticallyOpen" resourcetext="true" text="Set_AutoOpen" />
                    <CheckBox name="opt_automaticallyHide" resourcetext="true" text="Set_AutoHide" padding="26,0,0,0" />
                    <CheckBox name="opt_dpipopck" resourcetext="true" text="Set_DpiPop" />
                    <Control height="8" />
                    <Label resourcetext="true" text="Set_CloseAction" height="24" textcolor="{muted}" />
                    <Option name="Minimize" group="SettingClose" resourcetext="true" text="Close_Minimize" """ + RADIO + """ />
                    <Option name="Exit" group="SettingClose" resourcetext="true" text="Close_Exit" """ + RADIO + """ />
                    <CheckBox name="RemindAgain" resourcetext="true" text="Set_Remind" />
                </VerticalLayout>
                <VerticalLayout childpadding="8">
                    <CheckBox name="opt_lightmode" resourcetext="true" text="Set_LightControl" />
                    <CheckBox name="intell_save_power" resourcetext="true" text="Set_SavePower" />
""" + time_rows("Set_SleepTime", "Edit_Sleep_Time", "Slider_Sleep_Time", "Value_Sleep_Time", 1, 60)
    + time_rows("Set_PDTime", "Edit_PD_Time", "Slider_PD_Time", "Value_PD_Time", 1, 120) + """                    <VerticalLayout name="StraightLine_Ver" height="28">
                        <CheckBox name="StraightLineCorrection" resourcetext="true" text="Set_StraightLine" />
                    </VerticalLayout>
                    <VerticalLayout name="RippleCtrl_Ver" height="28">
                        <CheckBox name="RippleControlEn" resourcetext="true" text="Set_Ripple" />
                    </VerticalLayout>
                    <HorizontalLayout name="LODHeight_Ver" height="28">
                        """ + caption("Set_LOD") + """
                        <Option name="LODHeight1" group="LODHeight" width="100" resourcetext="true" text="Set_LODLow" """ + RADIO + """ />
                        <Option name="LODHeight2" group="LODHeight" width="100" resourcetext="true" text="Set_LODHigh" """ + RADIO + """ />
                    </HorizontalLayout>
                    <HorizontalLayout height="28">
                        """ + caption("Set_ChargeCount") + """
                        <Label name="ChargeCntLabel" textcolor="{text}" />
                    </HorizontalLayout>
                </VerticalLayout>
                <VerticalLayout childpadding="10">
                    <Label resourcetext="true" text="Set_Version" height="24" textcolor="{muted}" />
                    <HorizontalLayout height="32">
                        <Button name="btn_update" width="180" resourcetext="true" text="Set_CheckUpdate" />
                        <Control name="setting_about_red_point" """ + RED_POINT + """ padding="4,0,0,0" visible="false" />
                    </HorizontalLayout>
                    <Control height="8" />
                    <Button name="link_website" height="24" width="200" resourcetext="true" text="Set_Website" """ + LINK + """ />
                    <Button name="link_manual" height="24" width="200" resourcetext="true" text="Set_Manual" """ + LINK + """ />
                </VerticalLayout>
            </TabLayout>
        </HorizontalLayout>
""")

SOFT_VERSION = window(800, 572, "Ver_Title", "closebtn", """        <VerticalLayout inset="48,36,48,36" childpadding="18">
            <VerticalLayout height="136" bkcolor="{panel}" bordercolor="{border}" bordersize="1" inset="24,16,24,16" childpadding="6">
                <HorizontalLayout height="24">
                    """ + caption("Ver_Current", 320) + """
                    """ + caption("Ver_Latest", 320) + """
                </HorizontalLayout>
                <HorizontalLayout height="34">
                    <Label name="lab_CurVersion" width="320" textcolor="{text}" font="2" />
                    <Label name="lab_MaxVersion" width="320" textcolor="{accent}" font="2" />
                </HorizontalLayout>
                <Label name="lab_IndexVersion" height="28" textcolor="{muted}" font="0" />
            </VerticalLayout>
            <HorizontalLayout height="32" childpadding="12">
                <Button name="btn_DownVersion" """ + fit(220) + """ resourcetext="true" text="Ver_Download" />
                <Button name="btn_IndexVersion" """ + fit(160) + """ resourcetext="true" text="Ver_Show" />
                <Button name="btn_Online" """ + fit(160) + """ resourcetext="true" text="Ver_Online" />
            </HorizontalLayout>
            <Control />
            <HorizontalLayout height="40" childpadding="12">
                <Button name="btn_OpenPdf" width="200" text="UserManual.pdf" """ + LINK + """ />
                <Button name="btn_TempBtn" width="120" text="TempBtn" visible="false" />
                <Control />
                <Button name="btn_StartUpdata" """ + fit(200) + """ resourcetext="true" text="Ver_Upgrade" font="1" />
            </HorizontalLayout>
        </VerticalLayout>
""")

XML = {"ClosePop.xml": CLOSE_POP, "setting.xml": SETTING, "SoftVersion.xml": SOFT_VERSION}


def main():
    for skin, colours in shell_skin.SKINS.items():
        folder = os.path.join(shell_skin.ROOT, "res", *skin.split("/"))
        for name, text in XML.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(shell_skin.fill(text, colours))
        print("wrote the dialogs of", folder)


if __name__ == "__main__":
    sys.exit(main())
