/*
 * Tests how install folders are joined and checked. JoinPath and WithTrailingBackslash leave
 * exactly one backslash between a folder and what follows it. CheckInstallFolder walks a chosen
 * folder against a fake Disk, asking through a FolderProbe made of two callbacks: what kind of
 * thing a path is, and whether a folder can be written. It returns a FolderCheck holding the
 * problem kind and the place it names. Each case builds a fresh Disk, so recorded probes and
 * planted files never carry over between cases.
 */
#include "app/install_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kelo {
namespace {

// Any run of trailing backslashes collapses into one separator before the name. An empty folder
// yields the bare name, not a leading backslash.
TEST(JoinPath, ExactlyOneSeparator) {
    const struct {
        const wchar_t* folder;
        const wchar_t* joined;
    } cases[] = {
        {L"C:\\Program Files\\Brightfen\\KeloVoice\\",
         L"C:\\Program Files\\Brightfen\\KeloVoice\\KeloVoice.exe"},
        // An earlier installation stored its folder without the backslash.
        {L"C:\\Program Files\\Brightfen\\KeloVoice",
         L"C:\\Program Files\\Brightfen\\KeloVoice\\KeloVoice.exe"},
        {L"D:\\Apps\\\\", L"D:\\Apps\\KeloVoice.exe"},
        {L"D:\\", L"D:\\KeloVoice.exe"},
        {L"\\\\server\\share", L"\\\\server\\share\\KeloVoice.exe"},
        {L"", L"KeloVoice.exe"},
    };
    // The folder is streamed with each failure, so a broken case can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, L"KeloVoice.exe"), c.joined) << c.folder;
}

// Trailing backslashes collapse to exactly one, and an empty path stays empty rather than becoming
// a lone backslash.
TEST(JoinPath, TrailingBackslash) {
    EXPECT_EQ(WithTrailingBackslash(L"D:\\Kelo"), L"D:\\Kelo\\");
    EXPECT_EQ(WithTrailingBackslash(L"D:\\Kelo\\"), L"D:\\Kelo\\");
    EXPECT_EQ(WithTrailingBackslash(L"D:\\Kelo\\\\\\"), L"D:\\Kelo\\");
    EXPECT_EQ(WithTrailingBackslash(L""), L"");
}

// A small disk: the folders and files that exist, and the folders that
// cannot be written.
struct Disk {
    // Only these paths exist at first: the C: root, Program Files and the share root. The share
    // root is stored with its trailing backslash, and every other path is missing unless a test
    // inserts it.
    std::set<std::wstring> folders = {L"C:\\", L"C:\\Program Files", L"\\\\nas\\public\\"};
    std::set<std::wstring> files;
    std::set<std::wstring> readOnly;
    // A multiset keeps repeated questions, so a test can count how often any path was probed.
    std::multiset<std::wstring> asked;

    // The first callback checks folders before files and reports everything else as missing. The
    // second treats a folder as writable unless it is in readOnly.
    FolderProbe Probe() {
        return {[this](const std::wstring& path) {
                    asked.insert(path);
                    if (folders.count(path) != 0) return PathKind::Directory;
                    return files.count(path) != 0 ? PathKind::File : PathKind::Missing;
                },
                [this](const std::wstring& folder) { return readOnly.count(folder) == 0; }};
    }
};

TEST(CheckInstallFolder, Decisions) {
    // "C:\" plus 250 letters plus a backslash is 254 characters, which the cases expect to be
    // TooLong.
    const std::wstring deep(250, L'a');
    const struct {
        const char* what;
        std::wstring folder;
        FolderProblem problem;
        // This is empty when there is nothing to name. For BadName it is the offending component
        // alone, for NoDrive it is the root, and for PartIsFile and NotWritable it is the existing
        // ancestor.
        std::wstring where;
    } cases[] = {
        {"the default folder, created below Program Files", L"C:\\Program Files\\Brightfen\\KeloVoice\\",
         FolderProblem::None, L""},
        {"without the trailing backslash", L"C:\\Program Files\\Brightfen\\KeloVoice", FolderProblem::None,
         L""},
        {"a share", L"\\\\nas\\public\\Kelo\\", FolderProblem::None, L""},
        {"empty: the dialog gave no file-system path", L"", FolderProblem::NotOnDisk, L""},
        {"relative", L"Kelo\\", FolderProblem::NotOnDisk, L""},
        {"a device path", L"\\\\?\\C:\\Kelo\\", FolderProblem::NotOnDisk, L""},
        {"a drive that is not there", L"Q:\\Kelo\\", FolderProblem::NoDrive, L"Q:\\"},
        {"a share that is not there", L"\\\\nas\\private\\Kelo\\", FolderProblem::NoDrive,
         L"\\\\nas\\private\\"},
        {"a character Windows refuses", L"C:\\Ke?lo\\", FolderProblem::BadName, L"Ke?lo"},
        {"a name ending in a dot", L"C:\\Kelo.\\Voice\\", FolderProblem::BadName, L"Kelo."},
        {"an empty name between two backslashes", L"C:\\Kelo\\\\Voice\\", FolderProblem::BadName, L""},
        {"a device name", L"C:\\Kelo\\CON\\", FolderProblem::BadName, L"CON"},
        {"a device name in small letters, last", L"C:\\Kelo\\nul", FolderProblem::BadName, L"nul"},
        {"a device name with an extension", L"C:\\nul.txt\\Kelo\\", FolderProblem::BadName, L"nul.txt"},
        {"a device name in mixed case, spaces before the extension", L"D:\\Aux .dir\\",
         FolderProblem::BadName, L"Aux .dir"},
        {"a serial port", L"C:\\Kelo\\com1\\", FolderProblem::BadName, L"com1"},
        {"a parallel port with a superscript digit", L"C:\\LPT\u00B9\\", FolderProblem::BadName,
         L"LPT\u00B9"},
        {"a parallel port with an extension, on a share", L"\\\\nas\\public\\Lpt9.log\\",
         FolderProblem::BadName, L"Lpt9.log"},
        {"names that only start like a device", L"C:\\Program Files\\CONsole\\COM10\\LPT\\nul_\\prn-x\\",
         FolderProblem::None, L""},
        {"too long for the client's path", L"C:\\" + deep + L"\\", FolderProblem::TooLong, L""},
        {"a file where a folder must be", L"C:\\Program Files\\Brightfen\\KeloVoice\\",
         FolderProblem::PartIsFile, L"C:\\Program Files\\Brightfen"},
        {"nowhere to write", L"C:\\Program Files\\Locked\\Kelo\\", FolderProblem::NotWritable,
         L"C:\\Program Files\\Locked"},
    };
    for (const auto& c : cases) {
        Disk disk;
        // Only the PartIsFile case plants a file at Brightfen. Elsewhere that path is missing, so
        // the default folder counts as creatable below Program Files.
        if (c.problem == FolderProblem::PartIsFile) disk.files.insert(L"C:\\Program Files\\Brightfen");
        // Locked exists and is read-only in every case, but only the NotWritable case's folder
        // lies below it.
        disk.folders.insert(L"C:\\Program Files\\Locked");
        disk.readOnly.insert(L"C:\\Program Files\\Locked");
        const FolderCheck check = CheckInstallFolder(c.folder, disk.Probe());
        EXPECT_EQ(check.problem, c.problem) << c.what;
        EXPECT_EQ(check.where, c.where) << c.what;
        // The text must be empty exactly when the problem is None.
        EXPECT_EQ(FolderProblemText(check).empty(), c.problem == FolderProblem::None) << c.what;
    }
}

// The walk stops at the first missing folder. Brightfen is missing, so the file planted below it
// is never probed and the result stays None.
TEST(CheckInstallFolder, AsksNothingBelowTheFirstMissingFolder) {
    Disk disk;
    disk.files.insert(L"C:\\Program Files\\Brightfen\\KeloVoice");  // below a missing folder: not reached
    const FolderCheck check = CheckInstallFolder(L"C:\\Program Files\\Brightfen\\KeloVoice\\", disk.Probe());
    EXPECT_EQ(check.problem, FolderProblem::None);
    EXPECT_EQ(disk.asked.count(L"C:\\Program Files\\Brightfen\\KeloVoice"), 0u);
}

TEST(CheckInstallFolder, TextsNameThePlace) {
    FolderCheck check;
    check.problem = FolderProblem::PartIsFile;
    check.where = L"C:\\Program Files\\Brightfen";
    // The message quotes `where` verbatim inside the quotation marks.
    EXPECT_NE(FolderProblemText(check).find(L"“C:\\Program Files\\Brightfen”是一个文件"), std::wstring::npos);
}

}  // namespace
}  // namespace kelo
