#!/usr/bin/env python3
"""Writes the 29 interface language files res/Language/lan_<code>.ini.

Every file holds every text id in UTF-16LE with a byte-order mark, the form the
Windows profile functions read Unicode text from. The ids and their English
texts are listed once (IDS); every distinct English text has one row of
translations (PHRASES), in the order of TRANSLATED. Run it after changing a
table; it checks that every row is complete.
"""
import importlib.machinery
import os
import sys

# Language index order of the program; each code names the translation set.
LANGUAGES = [
    ("lan_cn", "zh"), ("lan_en", "en"), ("lan_fr", "fr"), ("lan_bili", "fr"),
    ("lan_de", "de"), ("lan_sp", "es"), ("lan_it", "it"), ("lan_ru", "ru"),
    ("lan_tu", "tr"), ("lan_po", "pt"), ("lan_th", "th"), ("lan_kr", "ko"),
    ("lan_jp", "ja"), ("lan_ar", "ar"), ("lan_pl", "pl"), ("lan_cz", "cs"),
    ("lan_se", "sv"), ("lan_nl", "nl"), ("lan_pobr", "ptbr"), ("lan_cntw", "zhtw"),
    ("lan_nlbe", "nl"), ("lan_da", "da"), ("lan_sl", "sl"), ("lan_fa", "fa"),
    ("lan_ua", "uk"), ("lan_frbe", "fr"), ("lan_hun", "hu"), ("lan_ind", "id"),
    ("lan_gr", "el"),
]

TRANSLATED = ["zh", "fr", "de", "es", "it", "ru", "tr", "pt", "th", "ko", "ja", "ar",
              "pl", "cs", "sv", "nl", "zhtw", "da", "sl", "fa", "uk", "hu", "id", "el"]

# Brazilian Portuguese differs from the Portuguese set only in these texts.
PTBR_OVERRIDES = {
    "Start recording": "Iniciar gravação",
    "Stop recording": "Parar gravação",
    "Record delays": "Gravar atrasos",
    "Press a key": "Pressione uma tecla",
    "On-screen keyboard": "Teclado virtual",
    "Not written to the mouse": "Não gravado no mouse",
    "The mouse's settings file could not be saved (another program may be using it); the program keeps trying.":
        "Não foi possível salvar o arquivo de configurações do mouse (talvez outro programa o esteja usando); "
        "o programa continua tentando.",
    "This button shares its macro slot on the mouse with another button that already runs a macro; the mouse cannot hold both.":
        "Este botão compartilha a posição de macro do mouse com outro botão que já executa uma macro; "
        "o mouse não consegue guardar as duas.",
}

# Face names: the shipped font for scripts it covers, the system's usual face otherwise.
FONT_NAMES = {
    "zh": "Microsoft YaHei", "zhtw": "Microsoft JhengHei", "ja": "Meiryo",
    "ko": "Malgun Gothic", "th": "Tahoma", "ar": "Tahoma", "fa": "Tahoma",
}
DEFAULT_FONT = "DejaVu Sans"

IDS = {
    "WindowName": [("WindowName", "Mouse Configurator")],
    "OthersUI": [
        ("Nav_Home", "Home"), ("Nav_Mouse", "Mouse"), ("Nav_Macro", "Macro"),
        ("Btn_Setting", "Settings"), ("Btn_Update", "Update"), ("Btn_Skin", "Change skin"),
        ("Btn_Minimize", "Minimize"), ("Btn_Close", "Close"),
        ("Conn_Wired", "Wired"), ("Conn_Wireless", "2.4 GHz wireless"), ("Conn_Bluetooth", "Bluetooth"),
        ("Conn_None", "No device connected"),
        ("Msg_Title", "Notice"), ("Msg_OK", "OK"), ("Msg_Cancel", "Cancel"),
        ("Close_Title", "Close the program"), ("Close_Minimize", "Minimize to the notification area"),
        ("Close_Exit", "Exit the program"), ("Close_NotRemind", "Do not ask again"),
        ("Set_Title", "Settings"), ("Set_General", "General"), ("Set_More", "More"), ("Set_About", "About"),
        ("Set_Language", "Language"), ("Set_AutoOpen", "Start with Windows"), ("Set_AutoHide", "Start minimized"),
        ("Set_DpiPop", "Show DPI changes on screen"), ("Set_LightControl", "Global lighting switch"),
        ("Set_SavePower", "Power saving mode"), ("Set_SleepTime", "Sleep time"),
        ("Set_PDTime", "Power-down time"), ("Set_Minutes", "min"),
        ("Set_StraightLine", "Angle snapping"), ("Set_Ripple", "Ripple control"),
        ("Set_LOD", "Lift-off distance"), ("Set_LODLow", "Low"), ("Set_LODHigh", "High"),
        ("Set_CloseAction", "When the window is closed"), ("Set_Remind", "Ask every time"),
        ("Set_ChargeCount", "Charge count"), ("Set_Version", "Version"),
        ("Set_CheckUpdate", "Check for updates"), ("Set_Website", "Website"), ("Set_Manual", "User manual"),
        ("Dpi_Level", "DPI stage"), ("Dpi_Value", "DPI"),
        ("Ver_Title", "Version information"), ("Ver_Current", "Installed version"),
        ("Ver_Latest", "Latest version"), ("Ver_Upgrade", "Start upgrade"),
        # The main window's frame and its tray menu.
        ("Main_Title", "Mouse Configurator"), ("Tray_Show", "Show the window"), ("Tray_Exit", "Exit the program"),
    ],
    "MouseUI": [
        ("Mouse_Keys", "Buttons"), ("Mouse_Dpi", "DPI"), ("Mouse_Light", "Lighting"),
        ("Mouse_Rate", "Report rate"), ("Mouse_Advanced", "Advanced"), ("Mouse_Profile", "Profile"),
        ("Mouse_Apply", "Apply"), ("Mouse_More", "More"), ("Mouse_Import", "Import"),
        ("Mouse_Export", "Export"), ("Mouse_Reset", "Restore defaults"), ("Mouse_Applying", "Applying"),
        ("Mouse_NotWritten", "Not written to the mouse"),
        ("Mouse_DpiStages", "DPI stages"), ("Mouse_FireSpeed", "Fire speed"),
        ("Light_Mode", "Lighting mode"), ("Light_Brightness", "Brightness"), ("Light_Speed", "Speed"),
        ("Light_Direction", "Direction"), ("Light_Colour", "Colour"), ("Light_Forward", "Forward"),
        ("Light_Backward", "Backward"), ("Light_TwoWay", "Both ways"), ("Light_Symmetry", "Symmetric"),
        ("Adv_Smooth", "Smoothing"), ("Adv_MoveWake", "Motion wake-up"),
        ("Key_Function", "Button function"), ("Key_Shortcut", "Shortcut"), ("Key_Macro", "Macro"),
        ("Key_Keyboard", "Keyboard key"), ("Key_PressKey", "Press a key"),
        ("Key_SoftKeyboard", "On-screen keyboard"), ("Color_Title", "Pick a colour"),
    ],
    "MacroUI": [
        ("Macro_Groups", "Macro groups"), ("Macro_Steps", "Steps"), ("Macro_Record", "Start recording"),
        ("Macro_StopRecord", "Stop recording"), ("Macro_Insert", "Insert"), ("Macro_Delete", "Delete"),
        ("Macro_Loop", "Loop mode"), ("Macro_RepeatTimes", "Repeat times"),
        ("Macro_UntilRelease", "Repeat while held"), ("Macro_UntilPress", "Repeat until pressed again"),
        ("Macro_Bindings", "Bound buttons"), ("Macro_Device", "Device"), ("Macro_Button", "Button"),
        ("Macro_Rename", "Rename"), ("Macro_ExportGroup", "Export group"), ("Macro_ImportGroup", "Import group"),
        ("Macro_ResetGroups", "Restore default macros"), ("Macro_RecordDelay", "Record delays"),
        ("Macro_Keyboard", "Keyboard key"), ("Macro_Mouse", "Mouse button"), ("Macro_Move", "Pointer movement"),
        ("Macro_NewGroup", "New group"), ("Macro_NewMacro", "New macro"), ("Macro_Profile", "Profile"),
    ],
    "MacroPopUI": [
        ("Insert item", "Insert step"), ("Edit item", "Edit step"), ("MouseType", "Mouse button"),
        ("XYType", "Pointer movement"), ("KeyboardValue", "Keyboard key"), ("Pop_Delay", "Delay (ms)"),
        ("Pop_Before", "Insert before"), ("Pop_After", "Insert after"), ("Pop_Press", "Press"),
        ("Pop_Release", "Release"), ("MessageOK", "OK"), ("MessageCancel", "Cancel"),
        ("Pop_Kind", "Step type"),
    ],
    "Mouse": [
        ("Json Warn", "The layout file could not be opened."), ("Tip", "Notice"),
        ("OnlyOneKey", "At least one button must keep the left-click function."), ("Error", "Error"),
        ("ImportErr", "The file could not be imported."), ("MessageOK", "OK"), ("MessageCancel", "Cancel"),
        ("NoDevice", "No mouse was found. Connect the mouse and try again."),
        ("WireLessUnconnectTip", "The receiver is connected, but the mouse is not."),
        ("WireLessUnconnectTip1", "1. Switch the mouse on."),
        ("WireLessUnconnectTip2", "2. Move the mouse or press a button to wake it."),
        ("WireLessUnconnectTip3", "3. Keep the mouse close to the receiver."),
        ("maxDataWarn", "The data is too large for the device."), ("Current DPI Position", "Current DPI"),
        ("Profile1", "Profile 1"), ("Profile2", "Profile 2"), ("Profile3", "Profile 3"), ("Profile4", "Profile 4"),
    ],
    "Macro": [
        ("New Macro", "New macro"), ("New Group", "New group"),
        ("Json Warn", "The layout file could not be opened."), ("Tip", "Notice"), ("MessageOK", "OK"),
        ("MessageCancel", "Cancel"),
        ("RecordWarn", "Recording stopped: the macro has reached its maximum size."),
        ("Exceed", "This macro is too large for the device."), ("SelMacro", "Select a macro before recording."),
        ("DelMacro", "This macro is assigned to a button. Delete it anyway?"), ("SelWarn", "Select a macro first."),
        ("SelOne", "Select a step first."), ("NullWarn", "The name cannot be empty."),
        ("MacroRecord", "Stop the recording first."), ("Error", "Error"),
        ("ImportErr", "The file could not be imported."),
        ("ResetWarn", "Replace all macro groups with the default macros?"),
    ],
}
# The version window's own buttons.
IDS["OthersUI"] += [
    ("Ver_Online", "Check connection"), ("Ver_Download", "Download version information"),
    ("Ver_Show", "Show versions"),
]
# The mouse page's own captions (their layouts carry these ids).
IDS["MouseUI"] += [
    ("Mouse_Performance", "Performance"), ("Mouse_Profile1", "Profile 1"), ("Mouse_Profile2", "Profile 2"),
    ("Mouse_Profile3", "Profile 3"), ("Mouse_ClickHint", "Click a button of the mouse"),
    ("Mouse_ClickHint2", "to choose what it does."), ("Adv_SensorPower", "Sensor and power"),
    ("Adv_SleepAfter", "Sleep after (min)"), ("Adv_WindowsMouse", "Windows mouse settings"),
    ("Key_MacroGroup", "Macro group"), ("Key_MacroOrKey", "Macro / Key"), ("Key_Media", "Media"),
    ("Light_Cover", "Cover"), ("Light_Static", "Static"), ("Light_Breathing", "Breathing"), ("Light_Neon", "Neon"),
    ("Light_Wave", "Wave"), ("Light_Reactive", "Reactive"), ("Light_Flash", "Flash"), ("Light_Marquee", "Marquee"),
    ("Light_Off", "Off"),
] + [("Light_Mode%d" % n, "Mode %d" % n) for n in range(9, 15)]
# The colour picker's captions.
IDS["MouseUI"] += [("Color_Presets", "Presets"), ("Color_Mine", "My colours"), ("Color_Hex", "Hex")]
# The mouse page's notices of a failed export or reset.
IDS["Mouse"] += [
    ("ExportErr", "The configuration could not be exported."),
    ("ResetErr", "The default configuration could not be restored."),
]
# The functions a button can take, by the text id "Fn<code>": the button
# panel's list items ask [MouseUI]; the mouse page takes the texts of the
# buttons bound to a function from [Mouse], also for the functions no list offers.
_draw = importlib.machinery.SourceFileLoader(
    "draw_mouse_page", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-mouse-page")).load_module()
_LISTED = {code: (word, text) for items in _draw.FUNCTIONS.values() for code, word, text in items}
_UNLISTED = {17: "Brightness", 20: "Lighting On/Off", 27: "Sniper", 28: "DPI Lock", 52: "Angle snapping",
             53: "Lighting speed", 98: "Volume Up", 99: "Volume Down", 111: "Screen Brightness Up",
             112: "Screen Brightness Down"}
IDS["MouseUI"] += [(_draw.function_text_id(code), text) for code, (word, text) in sorted(_LISTED.items())]
IDS["MouseUI"] += [("Key_KeyboardButton", "Keyboard")]
PTBR_OVERRIDES.update({
    "Show Desktop": "Mostrar área de trabalho", "Media Player": "Player de mídia", "Next Track": "Próxima faixa",
    "Screen Brightness Up": "Brilho da tela +", "Screen Brightness Down": "Brilho da tela -",
})
IDS["Mouse"] += [(_draw.function_text_id(code), _LISTED[code][1] if code in _LISTED else _UNLISTED[code])
                 for code in sorted(set(_LISTED) | set(_UNLISTED))]
# The macro store's notices of a damaged, repaired or unsaved macro file and
# of what it refuses.
IDS["Macro"] += [
    ("MacroFileDamaged", "The macro file could not be read. It was kept as macroConfig.json.bad and the macros start empty."),
    ("MacroFileRepaired", "Damaged macros in the macro file were left out. The file as it was is kept as macroConfig.json.bad."),
    ("MacroSaveErr", "The macro file could not be saved."),
    ("MacroExportErr", "The macro group could not be exported."),
    ("MacroResetErr", "The macro file could not be backed up; nothing was reset."),
    ("MacroLocked", "Steps cannot be added: the imported legacy macros are locked."),
    ("RecordHookErr", "Recording could not start: the keyboard cannot be watched."),
]
# Notices of settings and files that could not be saved, and of a damaged
# factory macro file.
IDS["OthersUI"] += [("Set_SaveErr", "The settings could not be saved.")]
# The status bar's battery tip, and the notice of an updater that is missing or
# does not start.
IDS["OthersUI"] += [
    ("Conn_Battery", "Battery level"),
    ("Set_UpdateErr", "The updater was not found or could not be started."),
]
IDS["Mouse"] += [
    ("SetSaveErr", "The settings could not be saved."),
    ("ConfigSaveErr", "The mouse configuration could not be saved; the next change tries again."),
    ("SharedMacroSlot", "This button shares its macro slot on the mouse with another button that already runs a macro; the mouse cannot hold both."),
    ("IdSaveErr", "The mouse's settings file could not be saved (another program may be using it); the program keeps trying."),
]
IDS["Macro"] += [("FactoryErr", "The default macro file is damaged. Your macros were kept.")]
SECTION_ORDER = ["WindowName", "FontName", "OthersUI", "MouseUI", "MacroUI", "MacroPopUI", "Mouse", "Macro",
                 "PadUI", "PublicLedUI", "KeyboardUI", "Controls"]
PHRASES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "language-phrases.txt")


def load_phrases():
    """English text -> {set: translation}; one line per text: English|zh|fr|..."""
    table = {}
    with open(PHRASES_FILE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("|")
            if len(cells) != len(TRANSLATED) + 1:
                sys.exit(f"{PHRASES_FILE}:{number}: {len(cells) - 1} translations, want {len(TRANSLATED)}")
            english = cells[0]
            row = {"en": english}
            for code, text in zip(TRANSLATED, cells[1:]):
                if not text or text != text.strip() or "\n" in text:
                    sys.exit(f"{PHRASES_FILE}:{number}: bad {code} text {text!r}")
                row[code] = text
            row["ptbr"] = PTBR_OVERRIDES.get(english, row["pt"])
            table[english] = row
    return table


def render(lang, phrases):
    lines = []
    for section in SECTION_ORDER:
        lines.append(f"[{section}]")
        section_length = 0
        if section == "FontName":
            lines.append("FontName=" + FONT_NAMES.get(lang, DEFAULT_FONT))
        for text_id, english in IDS.get(section, []):
            if english not in phrases:
                sys.exit(f"no translations for {english!r}")
            text = phrases[english][lang]
            line = f"{text_id}={text}"
            if len(line) > 199:
                sys.exit(f"{lang} {text_id}: line longer than 199 characters")
            lines.append(line)
            section_length += len(line) + 1
        # The program reads a section through a buffer of 4096 characters.
        if section_length >= 4096:
            sys.exit(f"{lang} [{section}]: longer than the 4096 characters the program reads")
    return "\r\n".join(lines) + "\r\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "res", "Language")
    os.makedirs(out, exist_ok=True)
    phrases = load_phrases()
    for code, lang in LANGUAGES:
        with open(os.path.join(out, code + ".ini"), "wb") as f:
            f.write(b"\xff\xfe" + render(lang, phrases).encode("utf-16-le"))
    print(f"wrote {len(LANGUAGES)} language files to {out}")


if __name__ == "__main__":
    main()
