/*
 * Exercises HttpClient against the shared local TestServer, covering buffered and streamed range
 * requests, plain Get, body bounds, transfer failures, stall and speed limits, certificate checks,
 * connection reuse and the abort check. Every test first calls KELO_REQUIRE_SERVER, then takes the
 * TestServer::Instance singleton and builds HTTPS, HTTP, refused or silent URLs from it. The first
 * path segment names how the server should answer a case, such as "/norange/" or "/slow-300/", and
 * the trailing "blob-N" names an N-byte file that the test compares against server.Blob(N). Most
 * cases use a fresh HttpClient, so no settings or connection carry over from one case to the next.
 */
#include "net/http_client.h"

#include "tests/net/test_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace kelo {
namespace {

using test::TestServer;
using Clock = std::chrono::steady_clock;

// The small blob's length; kBlob asks the well-behaved server for a file of exactly this many
// bytes.
constexpr int32_t kSize = 1000;
const std::string kBlob = "/ok/blob-1000";

TEST(HttpClient, RangeRequestsReturnExactlyTheBytesAsked) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    const std::string whole = server.Blob(kSize);
    ASSERT_EQ(whole.size(), static_cast<size_t>(kSize));
    // The cases cover the first byte, a middle span, the last byte (999 = kSize - 1), the whole
    // file and its second half, and each ends inside the file, so the expected bytes are
    // whole.substr(offset, length).
    const struct { int32_t offset, length; } cases[] = {{0, 1}, {5, 3}, {999, 1}, {0, kSize}, {500, 500}};
    // The same spans are fetched over HTTPS and over plain HTTP.
    for (const auto& url : {server.Https(kBlob), server.Http(kBlob)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(url + " " + std::to_string(c.offset) + "+" + std::to_string(c.length));
            HttpClient client;
            std::unique_ptr<char[]> body;
            int32_t size = -1;
            ASSERT_TRUE(client.GetRange(url, c.offset, c.length, body, size));
            ASSERT_EQ(size, c.length);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(std::string(body.get(), size), whole.substr(c.offset, c.length));
            // GetRange allocates one byte past size and sets it to NUL, so reading body[size] is
            // in bounds.
            EXPECT_EQ(body[size], '\0');
        }
    }
}

TEST(HttpClient, ARangeIgnoringServerIsRefusedUnlessTheWholeFileFits) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    const std::string url = server.Https("/norange/blob-1000");
    HttpClient client;
    // The body and size are preloaded so the test can see that a refusal resets them to a null
    // buffer and zero.
    std::unique_ptr<char[]> body(new char[1]);
    int32_t size = 7;
    EXPECT_FALSE(client.GetRange(url, 0, 100, body, size)) << "the body grew beyond what was asked";
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(size, 0);

    // Both 1000 and 4000 leave room for the whole 1000-byte file, so the full answer is accepted
    // from offset 0 and size reports the file's length, not the length asked for.
    for (int32_t length : {kSize, 4 * kSize}) {
        ASSERT_TRUE(client.GetRange(url, 0, length, body, size));
        EXPECT_EQ(size, kSize);
        EXPECT_EQ(std::string(body.get(), size), server.Blob(kSize));
    }
}

// The streamed range request places bytes as they arrive, so it must judge
// the answer before the first one: what it hands on is exactly the file's
// bytes from the offset asked for, and a refused answer hands on nothing.
TEST(HttpClient, AStreamedRangeHandsOnOnlyBytesOfTheSpanAsked) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    constexpr int32_t kFile = 100000;
    const std::string whole = server.Blob(kFile);
    const struct {
        const char* behaviour;
        int32_t offset, length;
        bool ok;
        int32_t received;  // when ok
    } cases[] = {
        {"ok", 1000, 5000, true, 5000},
        {"ok", 0, kFile, true, kFile},
        {"http-ok", 4000, 9000, true, 9000},
        // The whole file is the right answer only to a range from byte 0.
        {"norange", 0, kFile, true, kFile},
        {"norange", 1000, 5000, false, 0},
        {"norange", 1, kFile - 1, false, 0},
        // Another range, or a range of another file, however well formed.
        {"wrongrange", 1000, 5000, false, 0},
        {"wrongrange-1", 0, 5000, false, 0},
        {"wrongtotal", 1000, 5000, false, 0},
        {"html404", 1000, 5000, false, 0},
        // A shorter span said so is taken as it is.
        {"capped-3000", 1000, 5000, true, 3000},
        {"capped-3000", 97000, 3000, true, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.behaviour) + " " + std::to_string(c.offset) + "+" +
                     std::to_string(c.length));
        const std::string path = "/" +
                                 std::string(c.behaviour == std::string("http-ok") ? "ok" : c.behaviour) +
                                 "/blob-" + std::to_string(kFile);
        const std::string url =
            c.behaviour == std::string("http-ok") ? server.Http(path) : server.Https(path);
        HttpClient client;
        std::string handed;
        int32_t received = -1;
        // The fourth argument is the file's total size, and the sink returns true on every call so
        // it never stops the transfer itself.
        const bool ok = client.GetRangeStreamed(
            url, c.offset, c.length, kFile,
            [&handed](const char* data, size_t size) {
                handed.append(data, size);
                return true;
            },
            received);
        EXPECT_EQ(ok, c.ok);
        // Received must equal what the sink was given, even on failure, so a refused answer leaves
        // it at 0.
        EXPECT_EQ(received, static_cast<int32_t>(handed.size()));
        if (c.ok) {
            EXPECT_EQ(received, c.received);
            // The comparison uses received rather than length, so capped-3000 at offset 1000 must
            // hand on exactly bytes 1000 to 3999.
            EXPECT_TRUE(handed == whole.substr(c.offset, c.received)) << "bytes of another span";
        } else {
            EXPECT_TRUE(handed.empty()) << handed.size() << " bytes handed on";
        }
    }
}

// A body that ends before the span its answer announced is a failure, even
// when what came is the right bytes.
TEST(HttpClient, AStreamedRangeCutShortFails) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    // A short body, a dropped connection and an overlong body must each make the streamed request
    // return false.
    for (const char* behaviour : {"short", "drop", "long"}) {
        SCOPED_TRACE(behaviour);
        HttpClient client;
        int32_t received = -1;
        EXPECT_FALSE(client.GetRangeStreamed(
            server.Https("/" + std::string(behaviour) + "/blob-100000"), 1000, 50000, 100000,
            [](const char*, size_t) { return true; }, received));
    }
}

TEST(HttpClient, ErrorPagesAndRedirectsAreReturnedAsBodies) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    HttpClient client;
    // The body is prefilled so the test can check that Get appends to it instead of replacing it.
    std::string body = "kept:";
    EXPECT_TRUE(client.Get(server.Https("/html404"), body));
    // rfind with a start position of 0 only matches at the front, so this checks that the prefix
    // is kept.
    EXPECT_EQ(body.rfind("kept:", 0), 0u) << "Get appends";
    EXPECT_NE(body.find("Not Found"), std::string::npos);

    body.clear();
    // A redirect is not followed: its own body "moved" comes back and the call still succeeds.
    EXPECT_TRUE(client.Get(server.Https("/redirect/x"), body)) << "3xx is not followed";
    EXPECT_EQ(body, "moved");
}

TEST(HttpClient, AnEmptyBodyGivesSizeZeroAndNoBuffer) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    HttpClient client;
    std::unique_ptr<char[]> body;
    int32_t size = -1;
    // An empty answer yields no buffer at all, not a one-byte buffer that holds only the NUL.
    EXPECT_TRUE(client.GetRange(server.Https("/empty"), 0, 10, body, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(body, nullptr);
    size = -1;
    EXPECT_TRUE(client.GetToBuffer(server.Https("/empty"), body, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(body, nullptr);
}

TEST(HttpClient, GetToBufferReturnsTheWholeBody) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    HttpClient client;
    std::unique_ptr<char[]> body;
    int32_t size = 0;
    ASSERT_TRUE(client.GetToBuffer(server.Https(kBlob), body, size));
    ASSERT_EQ(size, kSize);
    EXPECT_EQ(std::string(body.get(), size), server.Blob(kSize));
    EXPECT_EQ(body[size], '\0');
}

TEST(HttpClient, TransferFailuresReturnFalseAndNoBuffer) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    const struct {
        std::string url;
        int code;
        // otherCode defaults to -1, so a case that names a single code accepts only that code.
        int otherCode = -1;
    } cases[] = {
        {server.Refused("/x"), CURLE_COULDNT_CONNECT},
        // OpenSSL sees the early close as a short body, Schannel as a receive error.
        {server.Https("/drop/blob-100000"), CURLE_PARTIAL_FILE, CURLE_RECV_ERROR},
        {"file:///etc/hosts", CURLE_UNSUPPORTED_PROTOCOL},
        {"ftp" + server.Refused("/x").substr(4), CURLE_UNSUPPORTED_PROTOCOL},  // ftp://127.0.0.1:port/x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpClient client;
        std::unique_ptr<char[]> body;
        int32_t size = -1;
        // Every URL fails before a full answer arrives, and the outputs still end up as a null
        // buffer and zero.
        EXPECT_FALSE(client.GetRange(c.url, 0, 100000, body, size));
        EXPECT_EQ(body, nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(client.LastCode() == c.code || client.LastCode() == c.otherCode) << client.LastCode();
        std::string text;
        // Get fails on the same URLs as GetRange does.
        EXPECT_FALSE(client.Get(c.url, text));
    }
}

// The probe and the update documents are read with Get: a host that answers
// with more than a mebibyte fails the request instead of filling memory.
TEST(HttpClient, GetBoundsTheBody) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    constexpr size_t kLimit = HttpClient::kMaxGetBodyBytes;
    static_assert(kLimit == 1024 * 1024, "the probe and the documents are allowed one mebibyte");
    const struct {
        size_t size;
        bool accepted;
    } cases[] = {{kLimit, true}, {kLimit + 1, false}, {8 * kLimit, false}};
    for (const auto& c : cases) {
        const std::string url = server.Https("/ok/blob-" + std::to_string(c.size));
        SCOPED_TRACE(url);
        HttpClient client;
        std::string body = "kept";  // the bound counts this request's bytes only
        EXPECT_EQ(client.Get(url, body), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(body, "kept" + server.Blob(static_cast<int32_t>(c.size)));
        } else {
            EXPECT_EQ(client.LastCode(), CURLE_WRITE_ERROR);
            // A refused body may keep some partial data, but never more than the prefix plus the
            // limit.
            EXPECT_LE(body.size(), 4 + kLimit);
        }
    }
}

TEST(HttpClient, AStalledServerIsAbandoned) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    // Silent after the request, and silent from the first byte of the TLS
    // handshake on.
    for (const std::string& url : {server.Https("/stall/x"), server.Silent("/x")}) {
        SCOPED_TRACE(url);
        HttpClient client;
        // With a two-second stall limit, the bounds of 1.5 and 8 seconds leave slack on both sides
        // for timer and scheduling jitter.
        client.SetStallSeconds(2);
        std::string body;
        const auto start = Clock::now();
        EXPECT_FALSE(client.Get(url, body));
        EXPECT_EQ(client.LastCode(), CURLE_OPERATION_TIMEDOUT);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_GE(seconds, 1.5);
        EXPECT_LT(seconds, 8.0);
    }
}

TEST(HttpClient, CertificatesAreCheckedOnlyWhenAsked) {
    KELO_REQUIRE_SERVER();
#ifdef _WIN32
    GTEST_SKIP() << "Wine's Schannel does not check certificates";
#endif
    const TestServer& server = TestServer::Instance();
    const struct {
        const char* name;
        std::string url;
        bool verify;
        bool testCa;
        bool ok;
    } cases[] = {
        {"update host, unknown CA", server.Https("/json"), true, false, false},
        {"update host, test CA", server.Https("/json"), true, true, true},
        {"update host, other host name", server.Mismatch("/json"), true, true, false},
        {"mirror, unknown CA", server.Https("/json"), false, false, true},
        {"mirror, other host name", server.Mismatch("/json"), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client;
        // With checks off, any certificate or host name is accepted (the mirror rows); with them
        // on, the request needs the test CA and a matching host name.
        client.SetVerifyPeer(c.verify);
        if (c.testCa) client.SetCaBundle(server.caFile());
        std::string body;
        EXPECT_EQ(client.Get(c.url, body), c.ok);
        if (c.ok) {
            EXPECT_EQ(body, "{\"version\": \"1\"}");
        }
    }
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

using test::TestServer;
using Clock = std::chrono::steady_clock;

// Succeeds only if the request succeeded and returned exactly length bytes, so a whole-file answer
// to a range counts as failure.
bool FetchRange(HttpClient& client, const std::string& url, int32_t offset, int32_t length) {
    std::unique_ptr<char[]> body;
    int32_t size = 0;
    return client.GetRange(url, offset, length, body, size) && size == length;
}

TEST(HttpClient, AKeptConnectionCarriesEveryRequestWithTheSameTlsSettings) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    const struct {
        const char* path;
        bool keep;
        int connections;  // for five ranges
    } cases[] = {
        {"/ok-0-kept/blob-1000", true, 1},
        {"/ok-0-fresh/blob-1000", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpClient client;
        client.SetKeepConnection(c.keep);
        // Five spans, at 0, 100, ... 400, of the 1000-byte blob on one client.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(FetchRange(client, server.Https(c.path), i * 100, 100));
        EXPECT_EQ(server.RequestCount(c.path), 5);
        // The server counts per path: a kept connection carries all five requests, while fresh
        // mode opens one connection each.
        EXPECT_EQ(server.ConnectionCount(c.path), c.connections);
    }

    // A request that needs certificate checks never rides on the unverified
    // connection, and vice versa.
    const std::string path = "/ok-0-settings/blob-1000";
    HttpClient client;
    client.SetKeepConnection(true);
    ASSERT_TRUE(FetchRange(client, server.Https(path), 0, 10));
    client.SetVerifyPeer(true);
#ifndef _WIN32
    client.SetCaBundle(server.caFile());  // Wine's Schannel checks nothing, and fails on a CA file
#endif
    ASSERT_TRUE(FetchRange(client, server.Https(path), 10, 10));
    ASSERT_TRUE(FetchRange(client, server.Https(path), 20, 10));
    client.SetVerifyPeer(false);
    ASSERT_TRUE(FetchRange(client, server.Https(path), 30, 10));
    // Three connections: the first unverified one, one verified connection shared by the requests
    // at 10 and 20, and a new one for the unverified request at 30.
    EXPECT_EQ(server.ConnectionCount(path), 3);
}

TEST(HttpClient, ATricklingHostFallsBelowTheSpeedFloor) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    // 8 KiB every 300 ms, about 27 KiB/s: five pieces in about 1.5 s.
    const std::string url = server.Https("/slow-300/blob-40000");
    const struct {
        int floor;  // bytes per second over 1-second windows
        bool ok;
    } cases[] = {{0, true}, {4096, true}, {65536, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor);
        HttpClient client;
        // The field comment gives the meaning: a floor in bytes per second, measured over
        // one-second windows.
        client.SetSpeedFloor(c.floor, 1);
        std::unique_ptr<char[]> body;
        int32_t size = 0;
        const auto start = Clock::now();
        // At 8192 bytes per 300 ms, about 27306 bytes per second, floors of 0 and 4096 let the
        // 40000-byte read finish, while 65536 is never reached.
        EXPECT_EQ(client.GetRange(url, 0, 40000, body, size), c.ok);
        if (!c.ok) {
            // Falling below the floor is reported as an abort by callback, not as a timeout.
            EXPECT_EQ(client.LastCode(), CURLE_ABORTED_BY_CALLBACK);
            EXPECT_EQ(body, nullptr);
            EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
        }
    }
}

TEST(HttpClient, TheAbortCheckEndsARequestInFlightPromptly) {
    KELO_REQUIRE_SERVER();
    const TestServer& server = TestServer::Instance();
    // Silent after the request; silent from the TLS handshake on; trickling.
    for (const std::string& url :
         {server.Https("/stall/x"), server.Silent("/x"), server.Https("/slow-2000/blob-100000")}) {
        SCOPED_TRACE(url);
        HttpClient client;  // default 60-second stall limit
        const auto start = Clock::now();
        // The check turns true after 500 ms. Finishing in under 5 s against a 60-second stall
        // limit shows it is consulted while the handshake, the reply or a trickling body is still
        // being awaited.
        client.SetAbortCheck([start] { return Clock::now() - start > std::chrono::milliseconds(500); });
        std::string body;
        EXPECT_FALSE(client.Get(url, body));
        EXPECT_EQ(client.LastCode(), CURLE_ABORTED_BY_CALLBACK);
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
    }
}

}  // namespace
}  // namespace kelo
