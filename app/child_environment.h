#pragma once

#include <string>

namespace kelo {

// An environment block as CreateProcessW takes it with
// CREATE_UNICODE_ENVIRONMENT ("NAME=value" strings, each ending in a NUL, and
// one more NUL at the end): `block` (the same form; null for none) with TEMP
// and TMP, whatever their spelling, replaced by `tempFolder`. Everything else
// is kept in its order.
std::wstring EnvironmentWithTemp(const wchar_t* block, const std::wstring& tempFolder);

}  // namespace kelo
