#!/usr/bin/env python3
"""The installer as a screen reader sees it: the real program under Wine on
an X display, read by a separate MSAA client program (msaa-client) through
AccessibleObjectFromWindow, its WinEvent hook and accDoDefaultAction, while a
local update service on a free port serves the download.

Run through scripts/with-display (CTest runs it inside scripts/test's display).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "ui-driver"))
sys.path.insert(0, HERE)
import installer_e2e_test as e2e  # noqa: E402
import kelo_ui as ui  # noqa: E402

CLIENT = None

# MSAA numbers (oleacc.h).
PUSHBUTTON, CHECKBUTTON, STATICTEXT, LINK, PROGRESSBAR, CLIENT_ROLE = 0x2B, 0x2C, 0x29, 0x1E, 0x30, 0x0A
UNAVAILABLE, FOCUSED, CHECKED, READONLY, INVISIBLE, FOCUSABLE, LINKED = (0x1, 0x4, 0x10, 0x40, 0x8000, 0x100000,
                                                                        0x400000)
EVENT_SHOW, EVENT_HIDE, EVENT_FOCUS, EVENT_STATE, EVENT_NAME, EVENT_VALUE = 0x8002, 0x8003, 0x8005, 0x800A, 0x800C, 0x800E
E_FAIL = 0x80004005
TITLE = "Kelo语音安装程序"

# What the install page shows a screen reader at start: name -> (skin control,
# role, states that must be set, states that must be clear).
INSTALL_PAGE = [
    ("浏览", "chose_path", PUSHBUTTON, FOCUSABLE, INVISIBLE | UNAVAILABLE),
    ("立即安装", "install", PUSHBUTTON, FOCUSABLE, INVISIBLE | UNAVAILABLE),
    ("阅读并同意《kelo语音协议》", "agreement", CHECKBUTTON, FOCUSABLE | CHECKED, INVISIBLE),
    ("kelo语音协议", "btn_agreement", LINK, FOCUSABLE | LINKED, INVISIBLE),
    ("自定义安装", "custom_install", PUSHBUTTON, FOCUSABLE, INVISIBLE),
    ("最小化", "minsize", PUSHBUTTON, FOCUSABLE, INVISIBLE),
    ("关闭", "close", PUSHBUTTON, FOCUSABLE, INVISIBLE),
    (e2e.DEFAULT_DIR, "install_path", STATICTEXT, 0, INVISIBLE | FOCUSABLE),
    ("阅读并同意《", None, STATICTEXT, 0, INVISIBLE),
    # The custom options and the download page are there, hidden.
    ("创建快捷方式", "shortcut", CHECKBUTTON, INVISIBLE | CHECKED, FOCUSABLE),
    ("开机自动启动", "autorun", CHECKBUTTON, INVISIBLE, CHECKED | FOCUSABLE),
    ("取消", "download_cancel", PUSHBUTTON, INVISIBLE, FOCUSABLE),
    ("立即使用", "step_up", PUSHBUTTON, INVISIBLE, FOCUSABLE),
    ("安装进度", "install_propress", PROGRESSBAR, INVISIBLE | READONLY, FOCUSABLE),
]


class Client:
    """msaa-client under Wine: one command, one JSON answer."""

    def __init__(self, test):
        self.process = subprocess.Popen([ui.WINE_RUN, CLIENT], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        test.addCleanup(self.close)

    def ask(self, command):
        self.process.stdin.write((command + "\n").encode("utf-8"))
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("msaa-client ended at: %s" % command)
        return json.loads(line.decode("utf-8"))

    def tree(self):
        answer = self.ask("tree")
        return answer, {c["name"]: c for c in answer["children"]}

    def events_until(self, predicate, timeout, what):
        """Collects events until predicate(all events so far) holds."""
        seen = []
        deadline = time.time() + timeout
        while True:
            seen += self.ask("events")["events"]
            if predicate(seen):
                return seen
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; events: %s" % (what, seen[-10:]))

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.flush()
                self.process.wait(15)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()


def named(events, kind, name):
    return [e for e in events if e["event"] == kind and e.get("element", {}).get("name") == name]


class ScreenReaderView(unittest.TestCase):
    website = "kelomsaa%d://site" % os.getpid()

    def test_tree_events_and_default_actions(self):
        ui.import_registry(ui.earlier_installation_lines({}))
        service = e2e.Service("msaa", "msaa %f" % time.time(), rate="4m")
        self.addCleanup(service.stop)
        p = e2e.Program(self, service)
        client = Client(self)
        self.assertEqual(client.ask("attach InstallForm")["hr"], 0, "AccessibleObjectFromWindow")
        self.assertTrue(client.ask("hook")["ok"])

        # Names, roles, states and places of the install page.
        answer, _ = client.tree()
        self.assertEqual(answer["hr"], 0, "AccessibleChildren")
        self.assertEqual(answer["root"]["role"], CLIENT_ROLE)
        self.assertEqual(answer["root"]["name"], TITLE)
        self.assertEqual(answer["root"]["children"], len(answer["children"]))
        skin = e2e.SKINS["install"]
        for name, control, role, present, absent in INSTALL_PAGE:
            with self.subTest(name):
                # A check box and the label beside it share the name.
                child = next((c for c in answer["children"] if (c["name"], c["role"]) == (name, role)), None)
                self.assertIsNotNone(child, "no %s of role %#x" % (name, role))
                self.assertEqual(child["state"] & present, present, "state %#x" % child["state"])
                self.assertEqual(child["state"] & absent, 0, "state %#x" % child["state"])
                if control is not None and not child["state"] & INVISIBLE:
                    left, top, right, bottom = skin.rects[control]
                    self.assertEqual(child["location"], [p.window.x + left, p.window.y + top, right - left,
                                                         bottom - top])
        bar = [c for c in answer["children"] if c["role"] == PROGRESSBAR]
        self.assertEqual(len(bar), 1)
        self.assertEqual((bar[0]["value"], bar[0]["state"] & INVISIBLE), ("0%", INVISIBLE))
        children = {c["name"]: c for c in answer["children"] if c["role"] != STATICTEXT}
        self.assertEqual(children["立即安装"]["action"], "按下")
        self.assertEqual(children["阅读并同意《kelo语音协议》"]["action"], "取消选中")
        for child in answer["children"]:
            if not child["state"] & INVISIBLE:
                self.assertNotEqual(child["name"], "", "a visible control without a name: %s" % child)
        # Nothing clicked or typed yet: Enter would install.
        self.assertEqual((answer["focus"] or {}).get("name"), "立即安装", answer["focus"])
        self.assertTrue(children["立即安装"]["state"] & FOCUSED, children["立即安装"])

        # Tab moves the focus; the hook sees each move, and the tree agrees.
        # A click on an empty spot of the page; the pointer stays there, over
        # the window that gets the keys (Xvfb has no window manager).
        ui.xdotool("mousemove", "--sync", p.window.x + 650, p.window.y + 300, "click", "1")
        client.ask("events")
        for _ in range(2):
            before = (client.tree()[0]["focus"] or {}).get("name")
            ui.xdotool("key", "Tab")
            events = client.events_until(lambda seen: any(e["event"] == EVENT_FOCUS for e in seen), 10,
                                         "a focus event after Tab")
            moved_to = [e for e in events if e["event"] == EVENT_FOCUS][-1]["element"]
            self.assertNotEqual(moved_to["name"], before)
            self.assertTrue(moved_to["state"] & FOCUSED, moved_to)
            self.assertEqual(client.tree()[0]["focus"]["name"], moved_to["name"])

        # The agreement's default action is a click: the check mark goes and
        # the install button becomes unavailable, both announced.
        self.assertEqual(client.ask("do 阅读并同意《kelo语音协议》")["hr"], 0)
        events = client.events_until(lambda seen: named(seen, EVENT_STATE, "立即安装")
                                     and named(seen, EVENT_STATE, "阅读并同意《kelo语音协议》"), 10, "the state changes")
        agreement = named(events, EVENT_STATE, "阅读并同意《kelo语音协议》")
        self.assertTrue(agreement and not agreement[-1]["element"]["state"] & CHECKED, events)
        self.assertTrue(named(events, EVENT_STATE, "立即安装")[-1]["element"]["state"] & UNAVAILABLE)
        self.assertEqual(client.ask("do 立即安装")["hr"], E_FAIL, "an unavailable button acted")
        self.assertEqual(client.ask("do 阅读并同意《kelo语音协议》")["hr"], 0)
        client.events_until(lambda seen: any(not e["element"]["state"] & UNAVAILABLE
                                             for e in named(seen, EVENT_STATE, "立即安装")), 10, "install enabled")

        # 立即安装's default action starts the install: the download page,
        # the tip's text announced as it changes, then the bar's value
        # changes as the download runs. The client keeps 立即安装's object.
        self.assertTrue(client.ask("hold 立即安装")["found"])
        self.assertEqual(client.ask("do 立即安装")["hr"], 0)

        def tip_named(e):
            return (e["event"] == EVENT_NAME and e.get("element", {}).get("role") == STATICTEXT
                    and e["element"]["name"].startswith(("正在连接服务器", "下载资源")))

        events = client.events_until(
            lambda seen: any(e["element"]["value"] not in ("", "0%") for e in seen if e["event"] == EVENT_VALUE
                             and "element" in e) and any(tip_named(e) for e in seen), 90,
            "the bar moving and the tip's new text")
        self.assertTrue(named(events, EVENT_SHOW, "取消") or named(events, EVENT_SHOW, "立即使用"), events)
        tip = next(e for e in events if tip_named(e))["element"]
        left, top, right, bottom = skin.rects["download_tip"]
        self.assertEqual(tip["location"], [p.window.x + left, p.window.y + top, right - left, bottom - top])
        _, children = client.tree()
        self.assertTrue(children["立即安装"]["state"] & INVISIBLE)
        held = client.ask("held")["held"]
        self.assertEqual((held["name_hr"], held["name"]), (0, "立即安装"))
        self.assertTrue(held["state"] & INVISIBLE, held)
        bar = [c for c in client.tree()[0]["children"] if c["role"] == PROGRESSBAR][0]
        self.assertEqual((bar["name"], bar["state"] & INVISIBLE), ("安装进度", 0))
        self.assertNotEqual(bar["value"], "0%")
        self.assertTrue(os.path.exists(service.download), "the worker wrote nothing")

        # The close button's default action ends the program as a click does.
        self.assertEqual(client.ask("do 关闭")["hr"], 0)
        self.assertEqual(p.wait_exit(30), 0)
        # The object the client kept answers a failure, and the client lives on.
        held = client.ask("held")["held"]
        self.assertGreaterEqual(held["name_hr"], 0x80000000, held)
        self.assertGreaterEqual(held["role_hr"], 0x80000000, held)
        self.assertEqual(held["name"], "")
        self.assertEqual(client.ask("wait 10"), {})
        self.assertIsNone(client.process.poll())


def main():
    global CLIENT
    parser = argparse.ArgumentParser()
    for name in ("program", "installer", "msaa-client", "skin-render", "work"):
        parser.add_argument("--" + name, required=True)
    args, rest = parser.parse_known_args()
    CLIENT = args.msaa_client
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    os.chmod(args.work, 0o755)
    if not os.environ.get("DISPLAY"):
        print("no X display: run through scripts/with-display", file=sys.stderr)
        return 1
    e2e.ARGS = args
    e2e.SKINS["install"] = ui.Skin(args.skin_render, args.program, "install_form.xml", args.work,
                                   reveal=ui.INSTALL_REVEAL)
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
