// The checks the elevated program makes before it trusts a folder or a file
// in the download's home: the path's shape and the folders on the way, the
// owner and DACL of a security descriptor, plain files with one name, and
// reparse points, which are never followed.

#include "app/download_home.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/admin_folder.h"
#include "app/installer_staging.h"
#include "app/scoped_handle.h"
#include "tests/app/process_test_support.h"

namespace kelo {
namespace {

using testing::FileExists;
using testing::ScratchFolder;
using testing::WriteTextFile;

// Each wide character is cut to one char by plain conversion, so only ASCII paths read back as
// written; the result only labels failure messages.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// GetSystemDirectoryW returns the length without the terminating null, so the string holds exactly
// the folder; on failure the length is 0 and the string is empty, which the size check in the path
// test then catches.
std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length);
}

TEST(DownloadHomePath, OnlyAnAbsoluteDrivePathOfPlainFoldersPasses) {
    ScratchFolder scratch;
    const std::wstring system = SystemFolder();
    // At least a drive, a backslash and one character (as in C:\x), so the substr calls below have
    // something to cut.
    ASSERT_GT(system.size(), 3u);
    // The drive letter and colon, e.g. "C:" from "C:\Windows\System32".
    const std::wstring drive = system.substr(0, 2);
    std::wstring forward = system;
    // The same folder written with forward slashes, which must be refused even though the system
    // would accept it.
    for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
    // A file in the scratch folder, so the last case can show that a path ending at a file, not a
    // folder, fails.
    ASSERT_TRUE(WriteTextFile(scratch.Path() + L"\\file.txt", "x"));
    // Each path paired with the expected result: the four passing paths are absolute drive paths
    // of existing folders, and every other shape fails, including ones that name the same folder
    // in another way. For system "C:\Windows\System32", the ".." case is
    // "C:\Windows\System32\..\System32", the same folder, and it still fails.
    const struct Case {
        std::wstring path;
        bool passes;
    } cases[] = {
        {system, true},
        {system + L"\\", true},
        {drive + L"\\", true},
        {scratch.Path(), true},
        {L"", false},
        {L"relative\\folder", false},
        {drive, false},
        {drive + L"relative", false},
        {system.substr(2), false},  // from the current drive's root
        {forward, false},
        {drive + L"\\" + forward.substr(3), false},
        {L"\\\\server\\share", false},
        {L"\\\\?\\" + system, false},
        {drive + L"\\\\" + system.substr(3), false},
        {system + L"\\..\\" + system.substr(system.rfind(L'\\') + 1), false},
        {system + L"\\.", false},
        {system + L"\\.\\drivers", false},
        {system + L"\\kelo-missing", false},
        {scratch.Path() + L"\\file.txt", false},
    };
    // The path is printed with each failure so the failing case can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(NoReparsePointOnTheWay(c.path), c.passes) << Narrow(c.path);
    }
}

// Nobody yields an empty SID, which BuiltDescriptor reads as "set no owner".
enum class Who { Administrators, System, Users, Everyone, CurrentUser, Nobody };

// A null domain SID is enough for these built-in and world SIDs; on failure the empty vector
// stands for no SID.
std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(type, nullptr, sid, &size)) return {};
    return std::vector<BYTE>(sid, sid + size);
}

// The buffer holds TOKEN_USER followed by the largest possible SID, which GetTokenInformation
// writes after the struct; the SID is copied out at its own length, and any failure gives an empty
// vector.
std::vector<BYTE> CurrentUserSid() {
    ScopedHandle token;
    BYTE buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)] = {};
    DWORD length = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()) ||
        !GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &length))
        return {};
    PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    const BYTE* bytes = static_cast<const BYTE*>(user);
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(user));
}

std::vector<BYTE> SidOf(Who who) {
    switch (who) {
        case Who::Administrators:
            return WellKnownSid(WinBuiltinAdministratorsSid);
        case Who::System:
            return WellKnownSid(WinLocalSystemSid);
        case Who::Users:
            return WellKnownSid(WinBuiltinUsersSid);
        case Who::Everyone:
            return WellKnownSid(WinWorldSid);
        case Who::CurrentUser:
            return CurrentUserSid();
        case Who::Nobody:
            return {};
    }
    // Reached only for a value outside the enum; it keeps every path of the function returning.
    return {};
}

// AllowObject makes an ACCESS_ALLOWED_OBJECT_ACE, which the trust check must refuse even for
// Administrators.
enum class Kind { Allow, Deny, AllowObject };
struct Entry {
    Kind kind;
    Who who;
};
// Entries sets the built ACL, Null marks a DACL present with a null pointer, and Absent leaves the
// descriptor with no DACL at all.
enum class Dacl { Entries, Null, Absent };

// An allowing entry for one object type (as directory objects carry), put
// together by hand: Wine does not offer AddAccessAllowedObjectAce.
bool AddObjectAce(ACL* acl, BYTE inherit, PSID sid) {
    // The SID follows header (4), mask (4), flags (4) and one GUID (16), so it starts at byte 28;
    // no inherited object type is written because only ACE_OBJECT_TYPE_PRESENT is set.
    const DWORD sidBytes = GetLengthSid(sid);
    const size_t sidAt = sizeof(ACE_HEADER) + sizeof(ACCESS_MASK) + sizeof(DWORD) + sizeof(GUID);
    std::vector<BYTE> ace(sidAt + sidBytes);
    auto* header = reinterpret_cast<ACE_HEADER*>(ace.data());
    header->AceType = ACCESS_ALLOWED_OBJECT_ACE_TYPE;
    header->AceFlags = inherit;
    // AceSize covers the whole entry, 28 bytes plus the SID's length.
    header->AceSize = static_cast<WORD>(ace.size());
    const ACCESS_MASK mask = FILE_ALL_ACCESS;
    const DWORD flags = ACE_OBJECT_TYPE_PRESENT;
    const GUID objectType = {0x6b656c6f, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
    memcpy(ace.data() + sizeof(ACE_HEADER), &mask, sizeof mask);
    memcpy(ace.data() + sizeof(ACE_HEADER) + sizeof mask, &flags, sizeof flags);
    memcpy(ace.data() + sizeof(ACE_HEADER) + sizeof mask + sizeof flags, &objectType, sizeof objectType);
    memcpy(ace.data() + sidAt, sid, sidBytes);
    // MAXDWORD appends the entry after the others; ACL_REVISION_DS is the revision that admits
    // object entries.
    return AddAce(acl, ACL_REVISION_DS, MAXDWORD, ace.data(), static_cast<DWORD>(ace.size())) != 0;
}

// An absolute security descriptor built from its parts; it points into its
// own members, so it is neither copied nor moved.
class BuiltDescriptor {
public:
    // Failures are reported with EXPECT_TRUE and construction goes on, so one bad case does not
    // stop the rest of the table.
    BuiltDescriptor(Who owner, const std::vector<Entry>& entries, bool isProtected, Dacl dacl) {
        EXPECT_TRUE(InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION));
        // Kept in a member because an absolute descriptor stores a pointer to the owner SID, which
        // must outlive the descriptor.
        owner_ = SidOf(owner);
        if (!owner_.empty()) {
            EXPECT_TRUE(SetSecurityDescriptorOwner(&descriptor_, owner_.data(), FALSE));
        }
        // A fixed 1024-byte, DWORD-aligned buffer serves as the ACL; the test tables add at most
        // three entries.
        auto* acl = reinterpret_cast<ACL*>(acl_);
        EXPECT_TRUE(InitializeAcl(acl, sizeof acl_, ACL_REVISION_DS));
        for (const Entry& entry : entries) {
            sids_.push_back(SidOf(entry.who));
            PSID sid = sids_.back().data();
            // Every entry is inheritable by files and folders, as on a folder's DACL.
            constexpr DWORD kInherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
            switch (entry.kind) {
                case Kind::Allow:
                    EXPECT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION_DS, kInherit, FILE_ALL_ACCESS, sid));
                    break;
                case Kind::Deny:
                    EXPECT_TRUE(AddAccessDeniedAceEx(acl, ACL_REVISION_DS, kInherit, FILE_ALL_ACCESS, sid));
                    break;
                case Kind::AllowObject:
                    EXPECT_TRUE(AddObjectAce(acl, kInherit, sid));
                    break;
            }
        }
        // For Absent, SetSecurityDescriptorDacl is never called, so SE_DACL_PRESENT stays off.
        if (dacl != Dacl::Absent) {
            EXPECT_TRUE(
                SetSecurityDescriptorDacl(&descriptor_, TRUE, dacl == Dacl::Null ? nullptr : acl, FALSE));
        }
        if (isProtected) {
            EXPECT_TRUE(SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED));
        }
    }
    // Copies would still point at the original's owner and ACL buffers.
    BuiltDescriptor(const BuiltDescriptor&) = delete;
    BuiltDescriptor& operator=(const BuiltDescriptor&) = delete;

    PSECURITY_DESCRIPTOR Get() { return &descriptor_; }

private:
    SECURITY_DESCRIPTOR descriptor_ = {};
    std::vector<BYTE> owner_;
    std::vector<std::vector<BYTE>> sids_;
    alignas(DWORD) BYTE acl_[1024] = {};
};

// Both trust policies judge every descriptor, so each case records where they differ: the running
// user as owner or allowed, and an unprotected DACL.
TEST(FolderTrust, OwnerAndEveryAllowingEntryMustBeListed) {
    // Strict: the shipped program. Wine: the builds for Wine, which also
    // trust the running user and an unprotected DACL.
    const FolderTrust strict = AdministratorsOnlyTrust();
    const FolderTrust wine = TrustIncludingCurrentUser();

    // The descriptor the program itself creates folders with must pass the strict check.
    AdminOnlySecurity made;
    ASSERT_TRUE(made.IsValid());
    EXPECT_TRUE(IsTrustedDescriptor(made.Attributes()->lpSecurityDescriptor, strict))
        << "the descriptor the program makes its folders with";

    const std::vector<Entry> adminsAndSystem = {{Kind::Allow, Who::Administrators},
                                                {Kind::Allow, Who::System}};
    const struct Case {
        const char* name;
        Who owner;
        std::vector<Entry> entries;
        bool isProtected;
        Dacl dacl;
        bool strictTrusts;
        bool wineTrusts;
    } cases[] = {
        {"Administrators and SYSTEM", Who::Administrators, adminsAndSystem, true, Dacl::Entries, true, true},
        {"nobody granted anything", Who::Administrators, {}, true, Dacl::Entries, true, true},
        {"Everyone denied",
         Who::Administrators,
         {{Kind::Deny, Who::Everyone}, {Kind::Allow, Who::Administrators}},
         true,
         Dacl::Entries,
         true,
         true},
        {"owner Users", Who::Users, adminsAndSystem, true, Dacl::Entries, false, false},
        {"owner the running user", Who::CurrentUser, adminsAndSystem, true, Dacl::Entries, false, true},
        {"no owner", Who::Nobody, adminsAndSystem, true, Dacl::Entries, false, false},
        {"Users allowed too",
         Who::Administrators,
         {{Kind::Allow, Who::Administrators}, {Kind::Allow, Who::System}, {Kind::Allow, Who::Users}},
         true,
         Dacl::Entries,
         false,
         false},
        {"Everyone allowed",
         Who::Administrators,
         {{Kind::Allow, Who::Everyone}},
         true,
         Dacl::Entries,
         false,
         false},
        {"the running user allowed",
         Who::Administrators,
         {{Kind::Allow, Who::Administrators}, {Kind::Allow, Who::CurrentUser}},
         true,
         Dacl::Entries,
         false,
         true},
        {"an object entry for Administrators",
         Who::Administrators,
         {{Kind::AllowObject, Who::Administrators}},
         true,
         Dacl::Entries,
         false,
         false},
        {"DACL not protected", Who::Administrators, adminsAndSystem, false, Dacl::Entries, false, true},
        {"NULL DACL", Who::Administrators, {}, true, Dacl::Null, false, false},
        {"no DACL", Who::Administrators, {}, true, Dacl::Absent, false, false},
    };
    // SCOPED_TRACE names the case in any failure, and each case builds a fresh descriptor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltDescriptor descriptor(c.owner, c.entries, c.isProtected, c.dacl);
        EXPECT_EQ(IsTrustedDescriptor(descriptor.Get(), strict), c.strictTrusts) << "strict";
        EXPECT_EQ(IsTrustedDescriptor(descriptor.Get(), wine), c.wineTrusts) << "Wine";
    }
}

// A file is used only when it is a plain file with one name: a second name
// (a hard link, which an unelevated user may make to a file the user can
// write) would let another path reach the bytes the elevated program writes
// or starts.
TEST(PlainFile, OnlyAPlainFileWithOneNameIsUsed) {
    // linked and second-name end up as two names of one file, so both report a second link and are
    // refused.
    ScratchFolder scratch;
    const std::wstring plain = scratch.Path() + L"\\plain.exe";
    const std::wstring linked = scratch.Path() + L"\\linked.exe";
    const std::wstring secondName = scratch.Path() + L"\\second-name.exe";
    const std::wstring folder = scratch.Path() + L"\\folder";
    ASSERT_TRUE(WriteTextFile(plain, "plain"));
    ASSERT_TRUE(WriteTextFile(linked, "linked"));
    // The error code is printed so a failure to make the link shows why.
    ASSERT_TRUE(CreateHardLinkW(secondName.c_str(), linked.c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const struct Case {
        std::wstring path;
        bool absentOrPlain;  // the install worker's check of the target and its record
        bool held;           // the hand-off's hold on the download and its copy
    } cases[] = {
        {plain, true, true},    {scratch.Path() + L"\\absent.exe", true, false},
        {linked, false, false}, {secondName, false, false},
        {folder, false, false}, {scratch.Path() + L"\\missing\\absent.exe", false, false},
    };
    // An absent file in an existing folder passes the worker's check but cannot be held open; an
    // absent file in a missing folder fails both.
    for (const Case& c : cases) {
        EXPECT_EQ(IsAbsentOrPlainFile(c.path), c.absentOrPlain) << Narrow(c.path);
        EXPECT_EQ(OpenHeldForReading(c.path).IsValid(), c.held) << Narrow(c.path);
    }
}

// A junction at `link` to the folder `target`; false where the system cannot
// make one (Wine cannot make reparse points).
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    // The junction starts as an empty folder; FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened,
    // and FILE_FLAG_OPEN_REPARSE_POINT opens it rather than anything it names.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    ScopedHandle folder(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder.IsValid()) return false;
    const std::wstring substitute = L"\\??\\" + target;
    // The mount point layout: tag, data length, reserved, the offsets and
    // lengths of both names, then both names, each ended by a null.
    std::vector<BYTE> buffer(8 + 8 + (substitute.size() + target.size() + 2) * sizeof(wchar_t));
    // Writes a 16-bit value in little-endian order, as the reparse data layout expects.
    auto put16 = [&buffer](size_t at, size_t value) {
        buffer[at] = static_cast<BYTE>(value & 0xff);
        buffer[at + 1] = static_cast<BYTE>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    memcpy(buffer.data(), &tag, sizeof tag);
    // The data length leaves out the 8-byte header of tag, length and reserved field: 36 in the
    // example.
    put16(4, buffer.size() - 8);
    const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
    put16(8, 0);
    put16(10, substituteBytes);
    // The print name starts after the substitute name and its null: offset 18 in the example, so
    // at byte 34 of the buffer.
    put16(12, substituteBytes + sizeof(wchar_t));
    put16(14, target.size() * sizeof(wchar_t));
    memcpy(buffer.data() + 16, substitute.c_str(), substituteBytes);
    memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), target.c_str(),
           target.size() * sizeof(wchar_t));
    DWORD returned = 0;
    if (!DeviceIoControl(folder.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                         static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr))
        return false;
    // The folder must now report itself as a reparse point, or the junction counts as not made.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Junctions on the way to the home, as the target, and inside an installer
// folder or as one: refused, or removed themselves while what they name
// stays.
TEST(ReparsePoint, JunctionsAreRefusedOrRemovedButNeverFollowed) {
    // outside, its inner folder and kept.txt are what the junctions name; they must survive the
    // removal below.
    ScratchFolder scratch;
    const std::wstring outside = scratch.Path() + L"\\outside";
    ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((outside + L"\\inner").c_str(), nullptr));
    ASSERT_TRUE(WriteTextFile(outside + L"\\kept.txt", "kept"));
    const std::wstring junction = scratch.Path() + L"\\junction";
    if (!MakeJunction(junction, outside)) {
        GTEST_SKIP() << "this system cannot make junctions (Wine cannot make reparse points): "
                        "the reparse-point cases did not run";
    }
    // The junction itself and a path through it are both refused.
    EXPECT_FALSE(NoReparsePointOnTheWay(junction));
    EXPECT_FALSE(NoReparsePointOnTheWay(junction + L"\\inner"));
    EXPECT_FALSE(IsAbsentOrPlainFile(junction));

    const std::wstring home = scratch.Path() + L"\\home";
    const std::wstring installerFolder = home + L"\\KeloSetup-0123456789abcdef";
    ASSERT_TRUE(CreateDirectoryW(home.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(installerFolder.c_str(), nullptr));
    // One junction inside an installer folder and one standing as an installer folder, both aimed
    // at outside.
    ASSERT_TRUE(MakeJunction(installerFolder + L"\\Temp", outside));
    ASSERT_TRUE(MakeJunction(home + L"\\KeloSetup-fedcba9876543210", outside));

    RemoveStaleInstallerFolders(home);

    // Both installer folders are gone, yet kept.txt and inner remain, so the removal deleted the
    // junctions without going through them.
    EXPECT_FALSE(FileExists(installerFolder));
    EXPECT_FALSE(FileExists(home + L"\\KeloSetup-fedcba9876543210"));
    EXPECT_TRUE(FileExists(outside + L"\\kept.txt"));
    EXPECT_TRUE(FileExists(outside + L"\\inner"));
}

}  // namespace
}  // namespace kelo
