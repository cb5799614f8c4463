#!/usr/bin/env python3
"""The installer end to end on a display of another DPI (150 % in CTest):
the real program in a copy of the Wine prefix whose LogPixels is that DPI
(tests/support/with-dpi), real clicks at the scaled places of the controls,
screenshots compared with skin-render's pictures at the same DPI, a local
update service and the stand-ins, as in installer_e2e_test.py, whose
service and program helpers it uses.

Run through scripts/with-display and tests/support/with-dpi.
"""
import argparse
import os
import shutil
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import installer_e2e_test as e2e  # noqa: E402
from installer_e2e_test import ui  # noqa: E402

ARGS = None


def scaled(length):
    """A skin length at the DPI under test (truncated, as the program does)."""
    return length * ARGS.dpi // 96


class InstallerAtDpi(unittest.TestCase):
    website = "keloe2edpi%d://site" % os.getpid()

    def assertLooks(self, picture, settings, names, what, skin="install", limit=0.0005, events=()):
        skin = e2e.SKINS[skin]
        reference = skin.render(settings, events=events)
        for name in names:
            rect = skin.rects[name] if isinstance(name, str) else name
            share = ui.mismatch(picture.crop(*rect), reference.crop(*rect))
            if share > limit:
                stem = os.path.join(ARGS.work, "fail-dpi-%s" % (name if isinstance(name, str) else "region"))
                picture.save(stem + "-live.png")
                reference.save(stem + "-expected.png")
                self.fail("%s: %s differs from the skin's picture at %d DPI in %.1f%% of its pixels (%s-*.png)"
                          % (what, name, ARGS.dpi, share * 100, stem))

    def test_1_install_at_the_scaled_places_to_use_now(self):
        ui.import_registry(ui.earlier_installation_lines({}))
        skin = e2e.SKINS["install"]
        self.assertEqual(skin.size, (scaled(718), scaled(463)))
        p = e2e.Program(self, e2e.HAPPY, KELO_STANDIN_STEP_MS="300")
        print("[ measured ] install window at %d DPI: %dx%d" % ((ARGS.dpi,) + p.window.size))
        self.assertLooks(p.window.grab(), {"install_path.text": e2e.DEFAULT_DIR},
                         ["install", "install_path_area", "agreement", "custom_install", "close"], "the install page",
                         events=["install.setfocus"])
        self.assertEqual(skin.rects["install"], (scaled(9) + scaled(230), scaled(9) + scaled(323),
                                                 scaled(9) + scaled(470), scaled(9) + scaled(365)))
        # A real click in the button's lower right part, which lies outside
        # its 96-DPI rectangle.
        left, top, right, bottom = skin.rects["install"]
        p.window.click((right - 6, bottom - 6))
        p.window.wait_for(lambda pic: ui.stage_button(skin, pic) == "download_cancel", 30, "the download page")
        picture = p.window.wait_for(lambda pic: ui.stage_button(skin, pic) == "step_up", 180, "use-now")
        installed = ui.download_page({"install_tip.visible": "true", "install_tip.text": "安装成功！",
                                      "download_tip.visible": "false", "step_up.visible": "true",
                                      "install_propress.value": "100", "progress_tip.visible": "false"})
        self.assertLooks(picture, installed, ["install_tip", "step_up", "install_propress"], "installed",
                         events=["step_up.setfocus"])
        client_log = os.path.join(ui.wine_prefix(), "drive_c", "Program Files", "Brightfen", "KeloVoice",
                                  "KeloVoice.log")
        if os.path.exists(client_log):
            os.remove(client_log)
        p.click("step_up")
        self.assertEqual(p.wait_exit(30), 0)
        client = ui.wait_for_file(client_log, 20, "the stand-in client's log")
        self.assertEqual(client["command_line"],
                         '"%sKeloVoice.exe" /install_shortcut 1 /install_autorun 0' % e2e.DEFAULT_DIR)

    def test_2_unsupported_system_window(self):
        xp = os.path.join(ARGS.work, "KeloVoiceSetup-xp.exe")
        shutil.copy(ARGS.program, xp)
        ui.import_registry([r"[HKEY_CURRENT_USER\Software\Wine\AppDefaults\KeloVoiceSetup-xp.exe]",
                            '"Version"="winxp"', ""])
        skin = e2e.SKINS["error"]
        self.assertEqual(skin.size, (scaled(460), scaled(205)))
        p = e2e.Program(self, skin="error", program=xp)
        print("[ measured ] unsupported-system window at %d DPI: %dx%d" % ((ARGS.dpi,) + p.window.size))
        self.assertLooks(p.window.grab(), {}, [(0, 0) + skin.size], "the unsupported-system window", skin="error",
                         events=["close.setfocus"])
        p.click("close")
        self.assertEqual(p.wait_exit(30), 0)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("program", "installer", "client", "skin-render", "work"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--dpi", type=int, required=True)
    ARGS, rest = parser.parse_known_args()
    os.environ.setdefault("KELO_UI_FAILURES", os.path.join(ARGS.work, "failures"))
    e2e.ARGS = ARGS
    shutil.rmtree(ARGS.work, ignore_errors=True)
    os.makedirs(ARGS.work)
    os.chmod(ARGS.work, 0o755)
    if not os.environ.get("DISPLAY"):
        print("no X display: run through scripts/with-display", file=sys.stderr)
        return 1
    e2e.SKINS["install"] = ui.Skin(ARGS.skin_render, ARGS.program, "install_form.xml", ARGS.work,
                                   reveal=ui.INSTALL_REVEAL, dpi=ARGS.dpi)
    e2e.SKINS["error"] = ui.Skin(ARGS.skin_render, ARGS.program, "os_error.xml", ARGS.work, dpi=ARGS.dpi)
    e2e.HAPPY = e2e.Service("happy-dpi", "happy dpi %f" % time.time(), rate="20m")
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        e2e.HAPPY.stop()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
