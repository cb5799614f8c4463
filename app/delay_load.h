#pragma once

// The system DLLs that are not KnownDLLs on Windows 7 (crypt32, bcrypt,
// winhttp, gdiplus, oleacc) are delay-imported: the loader does not resolve
// them before wWinMain, where a DLL of that name beside the program would
// win. The delay-load hook loads each one, on first use, from the system
// folder by full path. ole32, oleaut32 and comctl32 are delay-imported so
// that they load after the first frame, when COM or a tooltip is needed;
// comctl32 comes through the manifest's side-by-side dependency.

#include <windows.h>

namespace kelo {

// `name` ("crypt32.dll") loaded from the system folder; null when it is not
// there. Never searched for anywhere else.
HMODULE LoadSystemDll(const char* name);

// True: the hook is linked into the program (HardenProcess asks, so that
// the linker cannot leave it out in favour of the runtime's empty one).
bool DelayLoadHookInstalled();

}  // namespace kelo
