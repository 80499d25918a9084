"""The scenarios: each takes a Session whose stage is set and drives the
program as a person would."""

import os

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
