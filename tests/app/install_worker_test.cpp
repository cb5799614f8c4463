#include "app/install_worker.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/admin_folder.h"
#include "app/app_config.h"
#include "app/download_home.h"
#include "app/download_run.h"
#include "app/install_page.h"
#include "app/system_services.h"
#include "app/update_protocol.h"
#include "net/multi_downloader.h"
#include "recording_view.h"
#include "tests/net/watchdog.h"

namespace kelo {
namespace {

// The local update service started around this test (with-service).
std::string ServiceBase() {
    const char* dir = std::getenv("KELO_TEST_SERVICE_DIR");
    if (dir == nullptr) return std::string();
    std::ifstream file(std::string(dir) + "/base_url");
    std::string base;
    std::getline(file, base);
    return base;
}

// The package size the service announces in its download document.
long PackageSize() {
    const char* dir = std::getenv("KELO_TEST_SERVICE_DIR");
    std::ifstream file(std::string(dir) + "/www/pl/dl_info.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string doc = text.str();
    const size_t at = doc.find("\"size\": ");
    return at == std::string::npos ? 0 : std::atol(doc.c_str() + at + 8);
}

std::string PackageMd5() {
    const char* dir = std::getenv("KELO_TEST_SERVICE_DIR");
    std::ifstream file(std::string(dir) + "/www/pl/dl_info.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::string doc = text.str();
    const size_t at = doc.find("\"md5\": \"");
    return at == std::string::npos ? std::string() : doc.substr(at + 8, 32);
}

// Body sizes of the range answers (206) the service sent for the package.
std::vector<long> ServedRanges() {
    const char* dir = std::getenv("KELO_TEST_SERVICE_DIR");
    std::ifstream log(std::string(dir) + "/access.log");
    std::vector<long> sizes;
    std::string line;
    while (std::getline(log, line)) {
        if (line.find("GET /files/") == std::string::npos) continue;
        const size_t at = line.find("\" 206 ");
        if (at != std::string::npos) sizes.push_back(std::atol(line.c_str() + at + 6));
    }
    return sizes;
}

class InstallWorker : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = ServiceBase();
        if (base_.empty()) GTEST_SKIP() << "no local update service (run through with-service)";
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "kelo-worker-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    void TearDown() override {
        if (!folder_.empty()) RemoveInstallerFolder(Base());
    }

    // The folder the download's home is made in, and the home.
    std::wstring Base() const { return AnsiToWide(folder_.substr(0, folder_.size() - 1)); }
    std::string Home() const { return folder_ + "KeloVoiceSetup\\"; }

    WorkerEnvironment Env(const std::string& host, bool wow64 = false) const {
        WorkerEnvironment env;
        env.hosts = {host};
        env.probe.waitMs = 3000;
        env.isWow64 = wow64 ? +[] { return true; } : +[] { return false; };
        env.downloadBase = Base();
        env.trust = TrustIncludingCurrentUser();
        return env;
    }

    std::string base_;
    std::string folder_;
};

TEST_F(InstallWorker, DownloadsAndVerifiesThePackage) {
    auto view = std::make_shared<RecordingView>();
    EXPECT_EQ(RunInstallWorker(view, Env(base_)), WorkerOk);

    const std::string md5 = PackageMd5();
    ASSERT_EQ(md5.size(), 32u);
    EXPECT_EQ(view->InstallerPath(), AnsiToWide(Home() + "Kelo_" + md5 + ".exe"));
    EXPECT_TRUE(view->Stages().empty());
    EXPECT_EQ(view->Completions(), 1);
    const std::vector<int> progress = view->Progress();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 50);  // the download fills the first half of the bar
    const std::vector<std::wstring> tips = view->Tips();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.front(), L"下载资源:0.0M/3.0M");
    EXPECT_EQ(tips.back(), L"下载资源:3.0M/3.0M");
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    ASSERT_TRUE(GetFileAttributesExW(view->InstallerPath().c_str(), GetFileExInfoStandard, &file));
    // What the hand-off checks the file against once more before starting it.
    EXPECT_EQ(view->ExpectedInstallerFile().md5, md5);
    EXPECT_EQ(view->ExpectedInstallerFile().size, static_cast<int64_t>(file.nFileSizeLow));

    // The program's own unit size, as the mirrors saw it: a source asks for a
    // run of consecutive 512000-byte units (at most spanUnits), so every
    // range is whole units, or whole units and the file's short last one.
    const long size = PackageSize();
    ASSERT_GT(size % 512000, 0);
    const std::vector<long> ranges = ServedRanges();
    long served = 0;
    for (long range : ranges) {
        EXPECT_TRUE(range % 512000 == 0 || range % 512000 == size % 512000) << range;
        EXPECT_LE(range, MultiDownloader::Options().spanUnits * 512000L) << range;
        served += range;
    }
    EXPECT_GE(served, size);

    // A second run finds the complete, verified file and reports it at once.
    auto again = std::make_shared<RecordingView>();
    EXPECT_EQ(RunInstallWorker(again, Env(base_)), WorkerOk);
    EXPECT_EQ(again->Completions(), 1);
    EXPECT_EQ(again->Progress(), (std::vector<int>{0, 50}));
}

TEST_F(InstallWorker, EveryFailingStageShowsItsText) {
    struct Case {
        const char* host;  // below the service's base URL
        int code;
        std::vector<std::wstring> texts;
    } cases[] = {
        {"/case/html", WorkerNoVersionInfo, {L"获取动态地址失败，请重试。"}},
        // Answers the probe, then drops the connection.
        {"/case/version-once", WorkerNoVersionInfo, {L"获取版本信息失败，请重试。"}},
        {"/case/version-not-object", WorkerBadVersionInfo, {L"解析版本信息失败，请重试。"}},
        {"/case/info-missing", WorkerBadDownloadInfo, {L"解析下载信息失败，请重试。"}},
        {"/case/info-bad-md5", WorkerBadDownloadInfo, {L"解析下载信息失败，请重试。"}},
        // Larger than any document may be: the request fails.
        {"/case/info-huge", WorkerNoDownloadInfo, {L"获取下载信息失败，请重试。"}},
        {"/case/info-size-zero",
         WorkerDownloadFailed,
         {L"下载安装文件失败,错误:下载任务创建失败", L"下载安装文件失败，请重试。"}},
        {"/case/info-wrong-md5", WorkerOk, {L"下载安装文件失败,错误:文件MD5验证错误"}},
    };
    for (const Case& c : cases) {
        auto view = std::make_shared<RecordingView>();
        EXPECT_EQ(RunInstallWorker(view, Env(base_ + c.host)), c.code) << c.host;
        std::vector<std::wstring> texts;
        for (const RecordingView::Stage& stage : view->Stages()) {
            EXPECT_EQ(stage.kind, StageFailed) << c.host;
            texts.push_back(stage.text);
        }
        EXPECT_EQ(texts, c.texts) << c.host;
        EXPECT_EQ(view->Completions(), 0) << c.host;
    }
}

TEST_F(InstallWorker, UnreachableHostFailsAfterTheProbeWait) {
    auto view = std::make_shared<RecordingView>();
    WorkerEnvironment env = Env("https://127.0.0.1:1");
    env.probe.waitMs = 500;
    EXPECT_EQ(RunInstallWorker(view, env), WorkerNoVersionInfo);
    ASSERT_EQ(view->Stages().size(), 1u);
    EXPECT_EQ(view->Stages()[0].text, L"获取动态地址失败，请重试。");
}

// A view that notes when the failure text arrives.
class TimedView : public RecordingView {
public:
    void ShowStage(int stage, const std::wstring& text) override {
        shownAt_ = GetTickCount64();
        RecordingView::ShowStage(stage, text);
    }
    ULONGLONG shownAt_ = 0;
};

// A socket listening on a free loopback port (Winsock started); `url` gets
// its address with `scheme`, or stays empty when that failed.
SOCKET ListenOnLoopback(const char* scheme, std::string& url) {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener, 8) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        url = std::string(scheme) + "://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    return listener;
}

// A host that accepts connections and never answers: its probe thread is
// still running when the probe gives up.
class SilentHost {
public:
    SilentHost() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = ListenOnLoopback("https", url_);
    }
    ~SilentHost() {
        closesocket(socket_);
        WSACleanup();
    }
    const std::string& Url() const { return url_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
    std::string url_;
};

TEST_F(InstallWorker, NoHostIsShownBeforeTheProbeWaitsForItsThreads) {
    SilentHost silent;
    ASSERT_FALSE(silent.Url().empty());
    auto view = std::make_shared<TimedView>();
    WorkerEnvironment env = Env(silent.Url());
    env.probe.waitMs = 500;
    env.probe.joinMs = 3000;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunInstallWorker(view, env), WorkerNoVersionInfo);
    const ULONGLONG end = GetTickCount64();
    ASSERT_EQ(view->Stages().size(), 1u);
    EXPECT_EQ(view->Stages()[0].text, L"获取动态地址失败，请重试。");
    EXPECT_GE(end - start, 3400u);             // the stuck thread was waited for...
    EXPECT_LE(view->shownAt_ - start, 2500u);  // ...after the text was shown
}

// An update host on plain HTTP that answers the probe at once and then sends
// one of its documents a byte every 100 ms: ten times the stall rule's byte a
// second, so nothing but the document's deadline ends that request. The
// whole document (4 KB) would take seven minutes; the host closes the
// connection after twice the deadline, so a run without a deadline fails the
// test after a minute, not seven.
class TricklingHost {
public:
    explicit TricklingHost(std::string trickledPath) : trickledPath_(std::move(trickledPath)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = ListenOnLoopback("http", url_);
        if (!url_.empty()) thread_ = std::thread([this] { Serve(); });
    }
    ~TricklingHost() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        closesocket(listener_);
        WSACleanup();
    }
    const std::string& Url() const { return url_; }
    // Bytes of the trickled document sent so far.
    int Trickled() const { return trickledBytes_; }

private:
    // Whether `socket` has something to read within `ms`, or the host stops.
    bool Readable(SOCKET socket, int ms) const {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(socket, &set);
        timeval wait = {0, ms * 1000};
        return select(0, &set, nullptr, nullptr, &wait) == 1;
    }

    // One connection at a time: the probe's, then the worker's documents.
    void Serve() {
        while (!stop_) {
            if (!Readable(listener_, 100)) continue;
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) continue;
            std::string request;
            char buffer[2048];
            while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
                if (!Readable(client, 100)) continue;
                const int got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            const size_t from = request.find(' ') + 1;
            const std::string path = request.substr(from, request.find(' ', from) - from);
            Answer(client, path);
            closesocket(client);
        }
    }

    void Answer(SOCKET client, const std::string& path) {
        std::string body;
        if (path == "/pl/version_dl.html") {
            body = R"({"update_path": "/pl/", "info": "dl_info.json", "info_64": "dl_info_64.json",)"
                   R"( "version": "1.0.0"})";
            // The probe's request is answered at once.
            if (versionAnswers_++ == 0) return Send(client, body, false);
        } else if (path == "/pl/dl_info.json" || path == "/pl/dl_info_64.json") {
            body = R"({"size": 1000, "md5": "0123456789abcdef0123456789abcdef",)"
                   R"( "updater": "http://127.0.0.1:1/KeloVoice_full.exe"})";
        }
        Send(client, body, path == trickledPath_);
    }

    void Send(SOCKET client, std::string body, bool trickle) {
        const char* status = body.empty() ? "404 Not Found" : "200 OK";
        if (trickle) body.insert(body.size() - 1, 4096 - body.size(), ' ');
        const std::string head =
            std::string("HTTP/1.1 ") + status + "\r\nContent-Type: application/json\r\n" +
            "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        send(client, head.data(), static_cast<int>(head.size()), 0);
        if (!trickle) {
            send(client, body.data(), static_cast<int>(body.size()), 0);
            return;
        }
        BOOL noDelay = TRUE;  // each byte leaves when it is sent
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        const ULONGLONG giveUp = GetTickCount64() + 2000ULL * kDocumentDeadlineSeconds;
        for (size_t sent = 0; sent < body.size() && !stop_ && GetTickCount64() < giveUp; ++sent) {
            if (send(client, body.data() + sent, 1, 0) != 1) break;
            ++trickledBytes_;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    const std::string trickledPath_;
    SOCKET listener_ = INVALID_SOCKET;
    std::string url_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> trickledBytes_{0};
    int versionAnswers_ = 0;
};

// A service that trickles one of its update documents: the document's
// deadline ends the run in that document's failure stage, whose page offers
// the retry button, and nothing else does earlier (the bytes keep coming).
TEST_F(InstallWorker, ATricklingDocumentEndsInTheFailureStageWithinItsDeadline) {
    const struct {
        const char* path;
        int code;
        const wchar_t* text;
    } cases[] = {
        {"/pl/version_dl.html", WorkerNoVersionInfo, L"获取版本信息失败，请重试。"},
        {"/pl/dl_info.json", WorkerNoDownloadInfo, L"获取下载信息失败，请重试。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TricklingHost host(c.path);
        ASSERT_FALSE(host.Url().empty());
        test::Watchdog watchdog(std::string("trickling ") + c.path,
                                std::chrono::seconds(3 * kDocumentDeadlineSeconds));
        auto view = std::make_shared<TimedView>();
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(RunInstallWorker(view, Env(host.Url())), c.code);
        const ULONGLONG seconds = (view->shownAt_ - start) / 1000;
        ASSERT_EQ(view->Stages().size(), 1u);
        EXPECT_EQ(view->Stages()[0].kind, StageFailed);
        EXPECT_EQ(view->Stages()[0].text, c.text);
        StageView page;
        ASSERT_TRUE(StageViewFor(view->Stages()[0].kind, page));
        EXPECT_TRUE(page.retry);
        EXPECT_GE(seconds, kDocumentDeadlineSeconds - 2u) << "the document itself was slow, not refused";
        EXPECT_LE(seconds, kDocumentDeadlineSeconds + 10u);
        EXPECT_GE(host.Trickled(), 8 * kDocumentDeadlineSeconds) << "the bytes kept coming";
        EXPECT_EQ(view->Completions(), 0);
        std::printf("trickling %s: failure shown after %llu s\n", c.path,
                    static_cast<unsigned long long>(seconds));
    }
}

// A run abandoned by a newer one (a retry click) leaves the window to it:
// its late failure does not replace the newer run's page.
TEST_F(InstallWorker, AnAbandonedRunShowsNoFailure) {
    SilentHost silent;
    ASSERT_FALSE(silent.Url().empty());
    auto view = std::make_shared<RecordingView>();
    WorkerEnvironment env = Env(silent.Url());
    env.probe.waitMs = 1500;
    env.probe.joinMs = 100;
    std::thread olderRun([&] { EXPECT_EQ(RunInstallWorker(view, env), WorkerNoVersionInfo); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    DownloadRun newer;  // what a retry's worker does first
    olderRun.join();
    EXPECT_TRUE(view->Stages().empty());
}

// Entries of a folder (given with its trailing backslash), "." and ".." aside.
int EntriesIn(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    int entries = 0;
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..") ++entries;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Files of the user's TEMP and TMP as any program of that user can leave them:
// a file named like the download (of the wrong size, which the downloader
// would delete), its progress record and another file. The elevated worker
// neither reads, writes nor deletes any of them.
TEST_F(InstallWorker, UsersTempIsNeverTouched) {
    const std::string md5 = PackageMd5();
    const std::string userTemp = folder_ + "user-temp\\";
    ASSERT_TRUE(CreateDirectoryA(userTemp.c_str(), nullptr));
    const std::vector<std::pair<std::string, std::string>> planted = {
        {"Kelo_" + md5 + ".exe", "not the package"},
        {"Kelo_" + md5 + ".exe.parts", "not a record"},
        {"notes.txt", "the user's own file"},
    };
    for (const auto& file : planted) {
        std::ofstream(userTemp + file.first, std::ios::binary) << file.second;
    }
    char savedTemp[MAX_PATH] = {}, savedTmp[MAX_PATH] = {};
    const bool hadTemp = GetEnvironmentVariableA("TEMP", savedTemp, MAX_PATH) > 0;
    const bool hadTmp = GetEnvironmentVariableA("TMP", savedTmp, MAX_PATH) > 0;
    SetEnvironmentVariableA("TEMP", userTemp.c_str());
    SetEnvironmentVariableA("TMP", userTemp.c_str());

    auto view = std::make_shared<RecordingView>();
    WorkerEnvironment env = Env(base_);
    const int code = RunInstallWorker(view, env);
    SetEnvironmentVariableA("TEMP", hadTemp ? savedTemp : nullptr);
    SetEnvironmentVariableA("TMP", hadTmp ? savedTmp : nullptr);

    EXPECT_EQ(code, WorkerOk);
    EXPECT_TRUE(view->Stages().empty());
    EXPECT_EQ(view->Completions(), 1);
    EXPECT_EQ(view->InstallerPath(), AnsiToWide(Home() + "Kelo_" + md5 + ".exe"));
    for (const auto& file : planted) EXPECT_EQ(ReadBytes(userTemp + file.first), file.second) << file.first;
    EXPECT_EQ(EntriesIn(userTemp), 3) << "nothing was added to the user's TEMP";
}

// What a run shows when nothing may be written: the download's failure texts.
const std::vector<std::wstring> kNothingWrittenTexts = {L"下载安装文件失败,错误:下载任务创建失败",
                                                        L"下载安装文件失败，请重试。"};

std::vector<std::wstring> StageTexts(const RecordingView& view) {
    std::vector<std::wstring> texts;
    for (const RecordingView::Stage& stage : view.Stages()) texts.push_back(stage.text);
    return texts;
}

// A home that is not administrators-only (here: made before the program,
// readable by everyone) or a path that is no folder: the run fails with the
// download's failure texts and writes nothing.
TEST_F(InstallWorker, HomeThatCannotBeMadeSafeFailsTheRunAndWritesNothing) {
    const std::string home = Home();
    ASSERT_TRUE(CreateDirectoryA(home.c_str(), nullptr));
    const struct Case {
        const char* name;
        std::wstring base;
    } cases[] = {
        {"foreign home", Base()},
        {"missing base", Base() + L"\\missing"},
        {"relative base", L"relative\\folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<RecordingView>();
        WorkerEnvironment env = Env(base_);
        env.downloadBase = c.base;
        EXPECT_EQ(RunInstallWorker(view, env), WorkerDownloadFailed);
        EXPECT_EQ(StageTexts(*view), kNothingWrittenTexts);
        EXPECT_TRUE(view->InstallerPath().empty());
        EXPECT_EQ(view->Completions(), 0);
    }
    EXPECT_EQ(EntriesIn(home), 0);
    EXPECT_FALSE(PathExists(Base() + L"\\missing", false));
}

// The download or its record as a second name (a hard link) of a file a
// user can write: the elevated run would write those bytes for the user, so
// it fails and writes nothing.
TEST_F(InstallWorker, LinkedDownloadOrRecordFailsTheRunAndWritesNothing) {
    const std::string md5 = PackageMd5();
    const std::string outside = folder_ + "users-file.bin";
    const struct Case {
        const char* name;
        std::string fileName;
        std::string content;
    } cases[] = {
        // Of the package's size, so the downloader would write into it.
        {"download", "Kelo_" + md5 + ".exe", std::string(static_cast<size_t>(PackageSize()), 'u')},
        {"record", "Kelo_" + md5 + ".exe.parts", "the user's record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            DownloadHome home;
            ASSERT_TRUE(home.Open(Base(), TrustIncludingCurrentUser(), true));
        }
        std::ofstream(outside, std::ios::binary) << c.content;
        const std::string linked = Home() + c.fileName;
        ASSERT_TRUE(CreateHardLinkA(linked.c_str(), outside.c_str(), nullptr)) << GetLastError();
        EXPECT_FALSE(IsAbsentOrPlainFile(AnsiToWide(linked)));

        auto view = std::make_shared<RecordingView>();
        EXPECT_EQ(RunInstallWorker(view, Env(base_)), WorkerDownloadFailed);

        EXPECT_EQ(StageTexts(*view), kNothingWrittenTexts);
        EXPECT_TRUE(view->InstallerPath().empty());
        EXPECT_TRUE(ReadBytes(outside) == c.content) << "the user's file is as it was";
        EXPECT_EQ(EntriesIn(Home()), 1) << "nothing was added to the home";
        DeleteFileA(linked.c_str());
        DeleteFileA(outside.c_str());
    }
}

// What the shipped program runs with, read from where the program gets it.
TEST(InstallWorkerDefaults, ShippedTimingsAndUnitSize) {
    const WorkerEnvironment env = DefaultWorkerEnvironment();
    EXPECT_EQ(env.hosts, UpdateHostList());
    EXPECT_EQ(env.probe.waitMs, 10000);
    EXPECT_EQ(env.probe.joinMs, 3000);
    EXPECT_TRUE(env.downloadBase.empty());  // the program files folder
    EXPECT_EQ(MultiDownloader::Options().staggerMs, 30);
    EXPECT_EQ(kDocumentDeadlineSeconds, 30);
    EXPECT_EQ(kDownloadUnitSize, 512000);
}

TEST_F(InstallWorker, BitnessPicksTheDownloadDocument) {
    for (bool wow64 : {false, true}) {
        auto view = std::make_shared<RecordingView>();
        RunInstallWorker(view, Env(base_ + "/case/info-bitness", wow64));
        const std::wstring expected =
            AnsiToWide(std::string("Kelo_") + std::string(32, wow64 ? '6' : '3') + ".exe");
        const std::wstring path = view->InstallerPath();
        ASSERT_GE(path.size(), expected.size());
        EXPECT_EQ(path.substr(path.size() - expected.size()), expected) << wow64;
    }
}

// A retry while an earlier run is still downloading: the new run sets the
// window's bar, tip and installer path only once the earlier run is gone, and
// an earlier run that reaches its download after a newer run started leaves
// the window alone.
TEST_F(InstallWorker, OnlyTheNewestRunTouchesTheDownloadDisplay) {
    auto earlierRun = std::make_unique<DownloadRun>();  // still downloading
    earlierRun->TakeDownloadStep();

    auto older = std::make_shared<RecordingView>();
    std::thread olderRun([&] { RunInstallWorker(older, Env(base_)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(earlierRun->Abandoned());
    auto newer = std::make_shared<RecordingView>();
    std::thread newerRun([&] { RunInstallWorker(newer, Env(base_)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // Both wait for the earlier run's download step.
    for (const auto& view : {older, newer}) {
        EXPECT_TRUE(view->Progress().empty());
        EXPECT_TRUE(view->Tips().empty());
        EXPECT_TRUE(view->InstallerPath().empty());
    }
    earlierRun.reset();
    olderRun.join();
    newerRun.join();

    EXPECT_TRUE(older->Progress().empty());
    EXPECT_TRUE(older->Tips().empty());
    EXPECT_TRUE(older->InstallerPath().empty());
    EXPECT_TRUE(older->Stages().empty());
    EXPECT_EQ(older->Completions(), 0);
    EXPECT_EQ(newer->Completions(), 1);
    EXPECT_FALSE(newer->InstallerPath().empty());
    ASSERT_FALSE(newer->Progress().empty());
    EXPECT_EQ(newer->Progress().back(), 50);
}

}  // namespace
}  // namespace kelo
