#!/usr/bin/env python3
"""Checks a built installer executable the way Windows will see it: machine
and PE kind, GUI subsystem, plain imports only from Windows 7's KnownDLLs
(which the loader never looks for beside the program), the other system DLLs
delay-imported (and ole32, oleaut32 and comctl32 too, so that they load
after the first frame; comctl32 comes through the manifest's side-by-side
dependency), dependent load flags that keep imports in the system
folder, the application manifest, the version resource and the skin archive
("ZIP" resource 200) and the application icon.

  check_shipped_exe.py EXE --arch x86|x64 [--stripped]
"""
import argparse
import io
import pathlib
import struct
import sys
import unittest
import zipfile
from xml.etree import ElementTree

# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs on Windows 7 (and ntdll, which every
# process has loaded before its imports are resolved).
KNOWN_DLLS_WINDOWS_7 = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll", "iertutil.dll", "imagehlp.dll",
    "imm32.dll", "kernel32.dll", "lpk.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll",
    "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "urlmon.dll", "user32.dll", "usp10.dll", "wininet.dll", "wldap32.dll", "ws2_32.dll", "ntdll.dll",
}
# Loaded by the program's delay-load hook from the system folder by full path;
# comctl32 through the manifest's side-by-side dependency.
DELAY_IMPORTS = {"crypt32.dll", "bcrypt.dll", "winhttp.dll", "gdiplus.dll", "oleacc.dll", "ole32.dll",
                 "oleaut32.dll", "comctl32.dll"}
# KnownDLLs or not, these load only when first needed, after the first frame:
# COM and what it brings, and the common controls (the first tooltip).
LOADED_AFTER_FIRST_FRAME = {"ole32.dll", "oleaut32.dll", "comctl32.dll"}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800


class PeImage:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, self.symbols_at, self.symbols, opt_size, _ = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        self.checksum_at = opt + 64
        self.checksum = struct.unpack_from("<I", data, self.checksum_at)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        dirs = opt + (96 if self.magic == 0x10B else 112)
        self.directories = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(sections):
            s = opt + opt_size + 40 * i
            vsize, va, rsize, raw = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((va, max(vsize, rsize), raw))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("rva %#x outside every section" % rva)

    def cstring(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        return self._dll_names(1, 20, 3)

    def delay_imports(self):
        return self._dll_names(13, 32, 1)

    def _dll_names(self, directory, entry_size, name_field):
        rva, size = self.directories[directory]
        if rva == 0:
            return []
        names, at = [], self.offset(rva)
        while True:
            entry = struct.unpack_from("<" + "I" * (entry_size // 4), self.data, at)
            if not any(entry):
                return names
            names.append(self.cstring(entry[name_field]).lower())
            at += entry_size

    def resources(self):
        """{(type, name): bytes} of the first language of every resource."""
        rva, _ = self.directories[2]
        base = self.offset(rva)
        found = {}

        def entries(table):
            named, ids = struct.unpack_from("<HH", self.data, base + table + 12)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        for rtype, t in entries(0):
            for name, n in entries(t & 0x7FFFFFFF):
                _, leaf = next(entries(n & 0x7FFFFFFF))
                data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                at = self.offset(data_rva)
                found[(rtype, name)] = self.data[at:at + size]
        return found


class ShippedExe(unittest.TestCase):
    exe = None
    arch = "x86"
    stripped = False

    @classmethod
    def setUpClass(cls):
        with open(cls.exe, "rb") as f:
            cls.image = PeImage(f.read())
        cls.res = cls.image.resources()

    def test_machine_and_kind(self):
        if self.arch == "x86":
            self.assertEqual(self.image.machine, 0x14C)
            self.assertEqual(self.image.magic, 0x10B, "PE32")
        else:
            self.assertEqual(self.image.machine, 0x8664)
            self.assertEqual(self.image.magic, 0x20B, "PE32+")
        self.assertEqual(self.image.subsystem, 2, "Windows GUI subsystem")

    def test_imports_only_known_dlls(self):
        # Windows 7, 8 and 8.1 ignore the dependent load flags: any plain
        # import outside the KnownDLLs would be looked for beside the program.
        imports = self.image.imports()
        self.assertIn("kernel32.dll", imports)
        self.assertEqual(sorted(d for d in imports if d not in KNOWN_DLLS_WINDOWS_7), [])
        self.assertEqual(sorted(d for d in imports if d in LOADED_AFTER_FIRST_FRAME), [],
                         "the loader would start them before wWinMain")

    def test_other_system_dlls_are_delay_imported(self):
        # GNU ld leaves the delay import directory empty (the runtime's helper
        # does not need it), so the names of the delay-load descriptors are
        # looked for in the image itself.
        self.assertEqual(sorted(d for d in self.image.delay_imports() if d not in DELAY_IMPORTS), [])
        for dll in sorted(DELAY_IMPORTS):
            # Not assertIn, whose failure message would hold the whole image.
            self.assertTrue(b"\0" + dll.encode("ascii") + b"\0" in self.image.data, dll + " is not delay-imported")

    def test_dependent_load_flags(self):
        # Windows 10 (1607) and later then resolve the program's imports from
        # the system folder only, never from the folder it was started from.
        rva, size = self.image.directories[10]
        self.assertNotEqual(rva, 0, "no load configuration directory")
        at = self.image.offset(rva)
        struct_size = struct.unpack_from("<I", self.image.data, at)[0]
        if self.arch == "x86":
            self.assertEqual(size, 64, "32-bit images need a directory size of 64")
            self.assertGreaterEqual(struct_size, 0x48)
            flags_at, cookie_at, seh_at = 0x36, 0x3C, 0x40
            cookie = struct.unpack_from("<I", self.image.data, at + cookie_at)[0]
            seh = struct.unpack_from("<II", self.image.data, at + seh_at)
            self.assertEqual(seh, (0, 0), "no SafeSEH table is claimed")
        else:
            self.assertEqual(size, struct_size)
            self.assertGreaterEqual(struct_size, 0x70)
            flags_at, cookie_at = 0x4E, 0x58
            cookie = struct.unpack_from("<Q", self.image.data, at + cookie_at)[0]
        self.assertEqual(struct.unpack_from("<H", self.image.data, at + flags_at)[0], LOAD_LIBRARY_SEARCH_SYSTEM32)
        self.assertEqual(cookie, 0, "no security cookie for the loader to write")

    def test_checksum(self):
        if self.image.checksum:
            sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "pe-load-config"))
            from set_load_config import pe_checksum
            self.assertEqual(self.image.checksum, pe_checksum(self.image.data, self.image.checksum_at))

    def test_stripped(self):
        if self.stripped:
            self.assertEqual(self.image.symbols, 0, "symbol table left in")

    def test_manifest(self):
        manifest = self.res.get((RT_MANIFEST, 1))
        self.assertIsNotNone(manifest, "no manifest resource 1")
        text = manifest.decode("utf-8")
        self.assertRegex(text, r'requestedExecutionLevel\s+level="requireAdministrator"\s+uiAccess="false"')
        arch = "x86" if self.arch == "x86" else "amd64"
        self.assertRegex(text, r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"\s+'
                               r'processorArchitecture="%s"' % arch)
        for os_id in ("e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                      "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                      "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"):
            self.assertIn(os_id, text)

    def test_dpi_awareness(self):
        # Wine treats every process as per-monitor aware, so only the file can
        # show what Windows will read: the settings in the namespaces it
        # knows, inside the asm.v3 application element.
        manifest = ElementTree.fromstring(self.res.get((RT_MANIFEST, 1)))
        settings = manifest.findall("{urn:schemas-microsoft-com:asm.v3}application/"
                                    "{urn:schemas-microsoft-com:asm.v3}windowsSettings")
        self.assertEqual(len(settings), 1, "one windowsSettings element")
        aware = settings[0].findall("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
        awareness = settings[0].findall("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
        self.assertEqual([e.text.strip().lower() for e in aware], ["true/pm"],
                         "Windows 7 and 8: system DPI, 8.1: per monitor")
        self.assertEqual(len(awareness), 1)
        self.assertEqual([v.strip() for v in awareness[0].text.split(",")], ["PerMonitorV2", "PerMonitor"])

    def test_version_resource(self):
        version = self.res.get((RT_VERSION, 1))
        self.assertIsNotNone(version)
        self.assertIn("KeloVoiceSetup.exe".encode("utf-16-le"), version)

    def test_application_icon(self):
        # Explorer and the elevation prompt show the first icon group; the
        # windows load it by id 1. Every size from 16 to 256 pixels is there.
        group = self.res.get((RT_GROUP_ICON, 1))
        self.assertIsNotNone(group, "no icon group 1")
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual(kind, 1)
        sizes = set()
        for i in range(count):
            width, height, _, _, _, _, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            sizes.add((width or 256, height or 256))
            icon = self.res.get((RT_ICON, icon_id))
            self.assertIsNotNone(icon, "icon %d of the group is missing" % icon_id)
            self.assertEqual(len(icon), size)
        for edge in (16, 24, 32, 48, 64, 128, 256):
            self.assertIn((edge, edge), sizes)

    def test_skin_archive(self):
        skin = self.res.get(("ZIP", 200))
        self.assertIsNotNone(skin, '"ZIP" resource 200 missing')
        with zipfile.ZipFile(io.BytesIO(skin)) as archive:
            self.assertIsNone(archive.testzip())
            names = archive.namelist()
            for skin_file in ("install_form.xml", "os_error.xml", "png/banner.png"):
                self.assertIn(skin_file, names)
            # Only the packed skin ships: its image sources stay out of the program.
            self.assertFalse([n for n in names if n.endswith(".svg")])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--arch", choices=["x86", "x64"], default="x86")
    parser.add_argument("--stripped", action="store_true")
    args = parser.parse_args()
    ShippedExe.exe, ShippedExe.arch, ShippedExe.stripped = args.exe, args.arch, args.stripped
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(ShippedExe))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
