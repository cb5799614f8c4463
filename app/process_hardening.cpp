#include "app/process_hardening.h"

#include "app/dll_search.h"
#include "app/download_home.h"

namespace kelo {

void HardenProcess() {
    RestrictDllSearch();
    RemoveEarlierInstallerFolders(std::wstring(), AdministratorsOnlyTrust());
}

}  // namespace kelo
