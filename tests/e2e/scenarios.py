"""The scenarios: each takes a Session whose stage is set and drives the
program as a person would."""

import os
import re
import time

from e2e import check, choose, ini_value, main_window, start_simulated


def _settings_window(session):
    return session.wait_for("the settings window", lambda r: r.window("setting") is not None).window("setting")


def _check_settings_on_top(session, what):
    """The X server shows the settings window over the main window, and a
    press on its close button would reach it."""
    r = session.report()
    setting, main = r.window("setting"), main_window(r)
    check(setting is not None, "settings window gone " + what)
    check(session.above_on_screen(setting, main), "the settings window is below the main window " + what)
    close = r.control("btn_close", setting)
    check(session.top_at(*close.at()) == setting.xid,
          "a press on the settings window's close button goes to another window " + what)


def _change_language(session, code):
    setting = _settings_window(session)
    r = session.report()
    before = ini_value(session.file("res", "Set.ini"), "Set", "Language")
    choose(session, r.control("btn_language", setting), code)
    session.wait_for("the language written",
                     lambda _: ini_value(session.file("res", "Set.ini"), "Set", "Language") != before)


def settings_window_stays_above_main_window(session):
    """Through a language change in either skin the settings window stays over
    the dimmed main window and keeps taking the user's clicks; after a skin
    change it opens over the main window again."""
    start_simulated(session, "wired")
    shots = session.build.shots
    for skin_round, language in enumerate(("lan_de", "lan_ar")):
        session.click(session.wait_for_control("btn_set"))
        setting = _settings_window(session)
        _check_settings_on_top(session, "when opened")
        _change_language(session, language)
        _check_settings_on_top(session, "after the language change to %s" % language)
        session.screenshot(os.path.join(shots, "settings-%s-%d.png" % (language, skin_round)))
        session.click(session.report().control("btn_close", setting))
        r = session.wait_for("the settings window closed", lambda r: r.window("setting") is None)
        check(main_window(r).enabled, "the main window stays disabled after the settings window closed")
        check(r.control("tranWnd_setting") is None, "the mask stays after the settings window closed")
        if skin_round == 0:
            session.click(session.wait_for_control("ChangeSkin"))
            r = session.wait_for("the skin changed", lambda r: r.control("tranWnd") is None and
                                 main_window(r) is not None)


def no_mouse_keeps_the_title_bar_reachable(session):
    """Without a mouse, Cancel on the notice leaves the page masked but the
    title bar's buttons working; a mouse plugged in later is found."""
    r = start_simulated(session, "none")
    r = session.wait_for("the no-mouse notice", lambda r: r.window("MsgWnd") is not None)
    box, main = r.window("MsgWnd"), main_window(r)
    check(session.above_on_screen(box, main), "the notice is below the main window")
    session.click(r.control("cancel_btn", box))
    r = session.wait_for("the notice closed", lambda r: r.window("MsgWnd") is None)
    check(r.control("tranWnd") is not None, "the page is not masked while no mouse is there")
    # The settings button answers: its window opens, and closes again.
    session.click(session.wait_for_control("btn_set"))
    setting = _settings_window(session)
    session.click(session.report().control("btn_close", setting))
    r = session.wait_for("the settings window closed", lambda r: r.window("setting") is None)
    # A mouse plugged in now is found: the page comes up unmasked.
    session.plug("wired")
    r = session.wait_for("the mouse found", lambda r: r.control("tranWnd") is None and
                         r.window("MsgWnd") is None and r.control("ver_mousepage") is not None, timeout=30)
    check(r.mouse["wired"] == "1", "the simulated mouse is not plugged")


def no_mouse_close_button_works_after_cancel(session):
    """Without a mouse, after Cancel on the notice the close button still
    answers: it asks how to close, and Exit ends the program."""
    start_simulated(session, "none")
    r = session.wait_for("the no-mouse notice", lambda r: r.window("MsgWnd") is not None)
    session.click(r.control("cancel_btn", r.window("MsgWnd")))
    r = session.wait_for("the notice closed", lambda r: r.window("MsgWnd") is None)
    session.click(session.wait_for_control("btn_close"))
    r = session.wait_for("the close dialog", lambda r: r.window("CloseWnd") is not None)
    dialog = r.window("CloseWnd")
    session.click(r.control("Exit", dialog))
    session.click(session.report().control("OkButton", dialog))
    check(session.wait_for_exit(), "the program did not end")


def _open_settings_tab(session, tab):
    """Opens the settings window with its button and one of its tabs."""
    session.click(session.wait_for_control("btn_set"))
    setting = _settings_window(session)
    session.click(session.wait_for_control(tab, "setting"))
    session.wait_for("the settings tab " + tab, lambda r: r.control(tab, r.window("setting")).selected)
    return setting


def _click_into(session, field):
    """Clicks into an edit field and waits for its edit box to take the keys."""
    session.click(field)
    session.wait_for("the edit box of %s" % field.name, lambda r: r.state.get("focus") != r.state.get("active"))


def _enter_text(session, field, text):
    """Clicks into an edit field, selects what it holds and types over it,
    then Enter."""
    _click_into(session, field)
    session.key("ctrl+a")
    session.type(text)
    session.key("Return")


def settings_sleep_time_reaches_the_mouse_page_at_once(session):
    """A sleep time typed on the settings window's "More" tab and a power
    saving turned there show on the mouse page's performance tab while the
    settings window is still open."""
    start_simulated(session, "wired")
    session.click(session.wait_for_control("opt_MouseTab_Adv"))
    r = session.wait_for("the performance tab", lambda r: r.control("Value_Sleep_Time") is not None)
    main = main_window(r)
    before = r.control("Value_Sleep_Time", main).text
    saving = r.control("intell_save_power", main).selected
    minutes = "25" if before != "25" else "35"
    setting = _open_settings_tab(session, "opt_more")
    _enter_text(session, session.report().control("Edit_Sleep_Time", setting), minutes)
    r = session.wait_for("the sleep time on the mouse page",
                         lambda r: r.control("Value_Sleep_Time", main).text == minutes)
    check(r.control("Value_Sleep_Time", setting).text == minutes,
          "the settings window shows %r, not the typed %s" % (r.control("Value_Sleep_Time", setting).text, minutes))
    check(ini_value(session.file("res", "Set.ini"), "Set", "SleepTime") == minutes, "the sleep time was not stored")
    session.wait_for("the sleep time on the mouse",
                     lambda r: r.mouse["sleep_seconds"] == str(int(minutes) * 60))
    session.click(r.control("intell_save_power", setting))
    r = session.wait_for("the power saving on the mouse page",
                         lambda r: r.control("intell_save_power", main).selected != saving)
    session.screenshot(os.path.join(session.build.shots, "settings-sleep-time.png"))


def bluetooth_skin_change_keeps_the_macro_tab_hidden(session):
    """Over Bluetooth the macro tab is not offered, and a skin change (to the
    other skin and back) does not bring it back."""
    r = start_simulated(session, "bluetooth")
    check(r.control("btn_Mac") is None, "the macro tab is offered over Bluetooth")
    feature = session.file("res", "MouseSkev", "MouseA", "Config", "DeviceFeature.ini")
    for turn in range(2):
        skin = ini_value(feature, "Config", "ResPath")
        session.click(session.wait_for_control("ChangeSkin"))
        session.wait_for("the skin changed from %s" % skin, lambda _: ini_value(feature, "Config", "ResPath") != skin)
        r = session.wait_for("the page after the skin change", lambda r: r.control("btn_Null") is not None)
        check(r.control("btn_Mac") is None, "the macro tab came back with the skin %s" %
              ini_value(feature, "Config", "ResPath"))
        session.screenshot(os.path.join(session.build.shots, "bluetooth-skin-%d.png" % turn))


def _folder_button(session, node):
    """The place of a tree node's folder button: its left end, as wide as the
    skin's node layout makes it."""
    layout = open(session.file("res", "skin", "dark", "node.xml"), encoding="utf-8").read()
    width = int(re.search(r'folderattr="[^"]*?width=&quot;(\d+)&quot;', layout).group(1))
    left, top, _, bottom = node.rect
    return (left + width // 2, (top + bottom) // 2)


def _open_first_macro(session):
    """On the macro page, opens the first group and chooses its first macro;
    returns the report that shows the macro's loop settings."""
    session.click(session.wait_for_control("btn_Mac"))
    group = session.wait_for_control("MacroTreeNode1")
    session.click(_folder_button(session, group))
    r = session.wait_for("the macros of the first group", lambda r: r.control("MacroTreeNode2") is not None)
    session.click(r.control("MacroTreeNode2"))
    return session.wait_for("the macro's loop settings", lambda r: r.control("opt_Macro_CycleTimes") is not None)


def macro_repeat_field_then_mouse_tab_switches_at_once(session):
    """A click into the repeat count of a macro bound to no button and then
    one click on the Mouse tab brings the mouse page, and nothing is written
    to the mouse."""
    start_simulated(session, "wired")
    r = _open_first_macro(session)
    session.screenshot(os.path.join(session.build.shots, "macro-open.png"))
    writes = r.mouse["writes"]
    check(r.control("label_bindkeys") is None, "the macro is bound to a button")
    _click_into(session, r.control("Edit_Macro_Time"))
    session.click(r.control("btn_Null"))
    r = session.wait_for("the mouse page", lambda r: r.control("ver_mousepage") is not None, timeout=5)
    check(r.control("btn_Null").selected, "the Mouse tab is not chosen")
    session.screenshot(os.path.join(session.build.shots, "macro-then-mouse.png"))
    # A write the switch asked for would be done within the time a person
    # takes to look at the page.
    time.sleep(1)
    r = session.report()
    check(r.mouse["writes"] == writes, "the mouse was written to: %s writes, %s before" % (r.mouse["writes"], writes))


def _dpi_stage(hex_table, stage):
    """A stage of the mouse's DPI table (its "mouse dpi" line): the register
    value and the two range bits."""
    table = bytes.fromhex(hex_table)
    ranges = table[18] | table[19] << 8
    return table[2 + 2 * stage] | table[3 + 2 * stage] << 8, ranges >> (2 * stage) & 3


def dpi_typed_over_the_old_value_reaches_the_mouse(session):
    """The DPI of the chosen stage typed over its old value (click, Ctrl+A,
    the digits, Enter) is the stage's value on the mouse; while typing, the
    field holds only the new digits."""
    start_simulated(session, "wired")
    session.click(session.wait_for_control("opt_MouseTab_Adv"))
    r = session.wait_for("the DPI edit box", lambda r: any(
        c.name.startswith("MouseAdv_Edit") and r.control(c.name) for c in r.controls))
    edit = next(r.control(c.name) for c in r.controls if c.name.startswith("MouseAdv_Edit") and r.control(c.name))
    stage = int(edit.name[len("MouseAdv_Edit"):])
    # The value of another stage: its register is known from what the mouse holds.
    other = next(k for k in range(8) if k != stage and r.control("chk_MouseAdv_SelDPI%d" % k) and
                 r.control("chk_MouseAdv_SelDPI%d" % k).enabled and
                 edit.text not in r.control("chk_MouseAdv_SelDPI%d" % k).text)
    value = r.control("chk_MouseAdv_SelDPI%d" % other).text
    before = r.mouse["dpi"]
    _click_into(session, edit)
    session.key("ctrl+a")
    shown = edit.text
    for typed in range(1, len(value) + 1):
        session.type(value[typed - 1])
        r = session.wait_for("the digit %s shown" % value[typed - 1], lambda r: r.control(edit.name).text != shown)
        shown = r.control(edit.name).text
        check(shown == value[:typed], "the field shows %r after typing %r over %r" % (shown, value[:typed], edit.text))
    session.key("Return")
    r = session.wait_for("the DPI on the mouse", lambda r: r.mouse["dpi"] != before)
    check(_dpi_stage(r.mouse["dpi"], stage) == _dpi_stage(before, other),
          "stage %d of the mouse holds %r, not the %r of %s DPI" %
          (stage + 1, _dpi_stage(r.mouse["dpi"], stage), _dpi_stage(before, other), value))
    for k in range(8):
        check(k == stage or _dpi_stage(r.mouse["dpi"], k) == _dpi_stage(before, k), "stage %d changed too" % (k + 1))
    check(r.control(edit.name).text == value and r.control("chk_MouseAdv_SelDPI%d" % stage).text == value,
          "the page shows %r, not %s" % (r.control(edit.name).text, value))
    session.screenshot(os.path.join(session.build.shots, "dpi-typed.png"))


# The program's own dialogs that Escape cancels: the button that opens one, and
# the dialog's window class.
_ESCAPE_DIALOGS = (("btn_close", "CloseWnd"), ("modal_popwnd_btn", "SoftVersion"))


def escape_and_enter_on_dialogs_and_lists(session):
    """Escape cancels the close dialog and the version window and closes an
    open drop-down list with its value unchanged; Enter takes the item that
    the arrow keys highlighted in the open list."""
    start_simulated(session, "wired")
    for button, dialog in _ESCAPE_DIALOGS:
        session.click(session.wait_for_control(button))
        session.wait_for("the window " + dialog, lambda r: r.window(dialog) is not None)
        session.key("Escape")
        r = session.wait_for("the window %s cancelled" % dialog, lambda r: r.window(dialog) is None)
        check(main_window(r).enabled, "the main window stays disabled after Escape on " + dialog)
    # Escape on an open list: closed, the value as it was.
    r = session.report()
    profile, before = r.mouse["profile"], r.control("btn_Mouse_SelProfile").text
    for last_key, changes in (("Escape", False), ("Return", True)):
        session.click(session.wait_for_control("btn_Mouse_SelProfile"))
        session.wait_for("the list of profiles", lambda r: r.window("ComboWnd") is not None)
        session.key("Down")
        session.key(last_key)
        r = session.wait_for("the list closed by " + last_key, lambda r: r.window("ComboWnd") is None)
        if changes:
            r = session.wait_for("the next profile on the mouse", lambda r: r.mouse["profile"] == str(int(profile) + 1))
            check(r.control("btn_Mouse_SelProfile").text != before, "the list still shows %r" % before)
        else:
            check(r.control("btn_Mouse_SelProfile").text == before and r.mouse["profile"] == profile,
                  "Escape changed the profile to %r (mouse %s)" % (r.control("btn_Mouse_SelProfile").text,
                                                                  r.mouse["profile"]))
        session.screenshot(os.path.join(session.build.shots, "list-%s.png" % last_key))
