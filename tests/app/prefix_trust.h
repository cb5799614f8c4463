#pragma once

// Wine keeps no security descriptors on files: it makes one up from the Unix
// owner and mode, so a folder made with AdminOnlySecurity reads back as owned
// by the prefix's user, granting that user and SYSTEM, unprotected. Tests
// under Wine trust that user as well; a folder whose mode lets anyone else
// in (any folder made without AdminOnlySecurity) still fails the check.

#include <windows.h>

#include "app/admin_folder.h"
#include "app/scoped_handle.h"

namespace kelo::testing {

inline FolderTrust PrefixTrust() {
    FolderTrust trust = AdministratorsOnlyTrust();
    ScopedHandle token;
    BYTE buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)] = {};
    DWORD length = 0;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()) &&
        GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &length)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
        const BYTE* bytes = static_cast<const BYTE*>(user);
        std::vector<BYTE> sid(bytes, bytes + GetLengthSid(user));
        trust.owners.push_back(sid);
        trust.grantees.push_back(sid);
    }
    trust.requireProtectedDacl = false;
    return trust;
}

}  // namespace kelo::testing
