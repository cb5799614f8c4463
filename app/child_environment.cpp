/*
 * Rebuilds a CreateProcessW environment block so that TEMP and TMP name the given folder, dropping
 * the old entries whatever their case.
 */
#include "app/child_environment.h"

#include <cwctype>

namespace kelo {

namespace {

// Upper-cases each entry character against an uppercase name and then requires '=', so "tmp=x"
// matches TMP but "TEMPDIR=x" does not match TEMP.
bool NamesVariable(const wchar_t* entry, const wchar_t* name) {
    for (; *name != L'\0'; ++entry, ++name) {
        if (std::towupper(*entry) != *name) return false;
    }
    return *entry == L'=';
}

}  // namespace

std::wstring EnvironmentWithTemp(const wchar_t* block, const std::wstring& tempFolder) {
    std::wstring result;
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
        if (NamesVariable(entry, L"TEMP") || NamesVariable(entry, L"TMP")) continue;
        result.append(entry).push_back(L'\0');
    }
    result.append(L"TEMP=" + tempFolder).push_back(L'\0');
    result.append(L"TMP=" + tempFolder).push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

}  // namespace kelo
