#!/usr/bin/env python3
"""Makes a delay-import library for a system DLL from the toolchain's plain
import library: every function the import library offers, imported by name
from DLL only when it is first called (through the delay-load helper, whose
notify hook loads the DLL from the system folder by full path).

  make_delay_lib.py --nm NM --dlltool DLLTOOL --machine i386|i386:x86-64 \
      --import-lib libX.a --dll X.dll --out libX-delay.a
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def main():
    p = argparse.ArgumentParser()
    for name in ("--nm", "--dlltool", "--machine", "--import-lib", "--dll", "--out"):
        p.add_argument(name, required=True)
    a = p.parse_args()
    listing = subprocess.run([a.nm, "-g", "--defined-only", a.import_lib], capture_output=True, text=True,
                             check=True).stdout
    x86 = a.machine == "i386"
    prefix = "__imp__" if x86 else "__imp_"
    names = sorted({m.group(1) for m in re.finditer(r"^\S+ I " + re.escape(prefix) + r"(\S+)$", listing, re.M)})
    if not names:
        sys.exit("no imports found in " + a.import_lib)
    with tempfile.TemporaryDirectory() as work:
        definition = os.path.join(work, "exports.def")
        with open(definition, "w") as f:
            f.write("LIBRARY %s\nEXPORTS\n" % a.dll)
            f.writelines(n + "\n" for n in names)
        command = [a.dlltool, "-m", a.machine, "-d", definition, "-D", a.dll, "-y", a.out]
        if x86:
            command.append("-k")  # imported by the plain name; the stdcall suffix stays on the symbol
        subprocess.run(command, check=True, cwd=work)


if __name__ == "__main__":
    main()
