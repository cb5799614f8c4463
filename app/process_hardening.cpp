/*
 * Runs three start-up steps in order: DLL search, the delay-load hook check (answer discarded),
 * then removal of earlier installer folders.
 */
#include "app/process_hardening.h"

#include "app/delay_load.h"
#include "app/dll_search.h"
#include "app/download_home.h"

namespace kelo {

void HardenProcess() {
    RestrictDllSearch();
    (void)DelayLoadHookInstalled();
    // Same trust that HandoffOptions and WorkerEnvironment use by default for the download's home.
    RemoveEarlierInstallerFolders(std::wstring(), ProgramFolderTrust());
}

}  // namespace kelo
