#include "net/proxy_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

TEST(ProxyRules, UrlTargets) {
    const struct {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
    } cases[] = {
        {"https://Update.Example.COM:8443/pl/x.json?a=b", true, "https", "update.example.com", 8443},
        {"HTTP://host", true, "http", "host", 80},
        {"https://host/path", true, "https", "host", 443},
        {"http://host?q=1", true, "http", "host", 80},
        {"http://user:secret@host:81/", true, "http", "host", 81},
        {"https://[::1]:9/x", true, "https", "::1", 9},
        {"https://[::1]/", true, "https", "::1", 443},
        {"https://localhost.:65535/", true, "https", "localhost", 65535},
        {"http://./", false, "", "", 0},
        {"http://host:0/", false, "", "", 0},
        {"http://host:65536/", false, "", "", 0},
        {"http://host:8a/", false, "", "", 0},
        {"http://host:/", false, "", "", 0},
        {"http://a:b:c/", false, "", "", 0},
        {"http:///path", false, "", "", 0},
        {"://host", false, "", "", 0},
        {"host:8080", false, "", "", 0},
        {"", false, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        UrlTarget target;
        ASSERT_EQ(ParseUrlTarget(c.url, target), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(target.scheme, c.scheme);
        EXPECT_EQ(target.host, c.host);
        EXPECT_EQ(target.port, c.port);
    }
}

// The proxy list and bypass list as Windows stores them, and what a request
// to each URL goes through ("" is a direct connection).
TEST(ProxyRules, FixedProxyDecisions) {
    const struct {
        const char* list;
        const char* bypass;
        const char* url;
        const char* proxy;
    } cases[] = {
        // One server for every scheme; Windows' default port is 80, not
        // libcurl's 1080.
        {"proxy:8080", "", "http://example.com/", "http://proxy:8080"},
        {"proxy:8080", "", "https://example.com/", "http://proxy:8080"},
        {"proxy", "", "https://example.com/", "http://proxy:80"},
        {" proxy:8080 ", "", "https://example.com/", "http://proxy:8080"},
        {"http://proxy:3128/", "", "https://example.com/", "http://proxy:3128"},
        {"[fd00::1]:3128", "", "https://example.com/", "http://[fd00::1]:3128"},
        {"first:1;second:2", "", "https://example.com/", "http://first:1"},
        {"bad:port;second:2", "", "https://example.com/", "http://second:2"},
        {"proxy:65535", "", "https://example.com/", "http://proxy:65535"},
        {"proxy:70000", "", "https://example.com/", ""},
        {"proxy:65536", "", "https://example.com/", ""},
        // A proxy is its host and port: a path after them is dropped, and a
        // name and password before them are never sent (the proxy gets the
        // user's logon through SSPI when it asks).
        {"proxy:8080/path", "", "https://example.com/", "http://proxy:8080"},
        {"http://proxy:8080/path?x=1", "", "https://example.com/", "http://proxy:8080"},
        {"https=proxy:8080/", "", "https://example.com/", "http://proxy:8080"},
        {"user:pw@proxy:8080", "", "https://example.com/", "http://proxy:8080"},
        {"http://user:pw@proxy:8080/", "", "http://example.com/", "http://proxy:8080"},
        {"https=user@[fd00::1]:3128", "", "https://example.com/", "http://[fd00::1]:3128"},
        {"ftp://proxy:21", "", "https://example.com/", ""},
        {"", "", "https://example.com/", ""},
        // Per-scheme entries: a scheme without its own entry goes direct,
        // unless a SOCKS server serves every scheme.
        {"http=hp:81;https=sp:82", "", "http://example.com/", "http://hp:81"},
        {"http=hp:81;https=sp:82", "", "https://example.com/", "http://sp:82"},
        {"HTTPS=sp:82", "", "https://example.com/", "http://sp:82"},
        {"http=hp:81", "", "https://example.com/", ""},
        {"ftp=fp:21", "", "http://example.com/", ""},
        {"http=hp:81;socks=sk:1081", "", "https://example.com/", "socks4://sk:1081"},
        {"http=hp:81;socks=sk:1081", "", "http://example.com/", "http://hp:81"},
        {"socks=sk", "", "http://example.com/", "socks4://sk:1080"},
        {"https=https://sp:8443", "", "https://example.com/", "https://sp:8443"},
        {"https=sp:82;plain:3", "", "http://example.com/", "http://plain:3"},
        // Loopback never goes to a proxy unless the list says <-loopback>.
        {"proxy:8080", "", "https://127.0.0.1:8443/pl/", ""},
        {"proxy:8080", "", "http://127.1.2.3/", ""},
        {"proxy:8080", "", "http://localhost:81/", ""},
        {"proxy:8080", "", "http://[::1]:81/", ""},
        {"proxy:8080", "", "http://[0:0:0:0:0:0:0:1]:81/", ""},
        {"proxy:8080", "", "http://[0000::0001]/", ""},
        {"proxy:8080", "", "https://[::ffff:127.0.0.1]:8443/", ""},
        {"proxy:8080", "", "https://[::FFFF:7f00:1]/", ""},
        {"proxy:8080", "", "https://localhost./", ""},
        {"proxy:8080", "", "https://LOCALHOST.:8443/", ""},
        {"proxy:8080", "", "http://127.1/", ""},
        // Numbers libcurl reads as an IPv4 address and connects to as one.
        {"proxy:8080", "", "http://2130706433/", ""},
        {"proxy:8080", "", "http://0x7f.1/", ""},
        {"proxy:8080", "", "https://0177.0.0.1:8443/", ""},
        {"proxy:8080", "", "http://0X7F000001/", ""},
        {"proxy:8080", "", "http://2147483649/", "http://proxy:8080"},  // 128.0.0.1
        {"proxy:8080", "", "http://0127.0.0.1/", "http://proxy:8080"},  // 87.0.0.1
        {"proxy:8080", "", "http://127.256/", ""},                      // 127.0.1.0
        {"proxy:8080", "", "http://4294967296/", "http://proxy:8080"},  // no address: a name
        {"proxy:8080", "", "https://[::ffff:10.0.0.1]/", "http://proxy:8080"},
        {"proxy:8080", "", "https://[::2]/", "http://proxy:8080"},
        {"proxy:8080", "", "https://[1::1]/", "http://proxy:8080"},
        {"proxy:8080", "", "https://localhost.example.com/", "http://proxy:8080"},
        {"proxy:8080", "<-loopback>", "https://[0:0:0:0:0:0:0:1]/", "http://proxy:8080"},
        {"proxy:8080", "<-loopback>", "https://127.0.0.1:8443/pl/", "http://proxy:8080"},
        {"proxy:8080", "", "http://127.example.com/", "http://proxy:8080"},
        // <local>: host names without a dot.
        {"proxy:8080", "<local>", "http://intranet/", ""},
        {"proxy:8080", "<local>", "http://intranet.corp/", "http://proxy:8080"},
        {"proxy:8080", "<local>", "http://[fd00::1]/", "http://proxy:8080"},
        {"proxy:8080", "<local>;<-loopback>", "http://localhost:81/", ""},
        {"proxy:8080", "<-loopback>;<local>", "https://127.0.0.1/", "http://proxy:8080"},
        // Wildcards, case, leading dots, ports and schemes in entries.
        {"proxy:8080", "*.example.com", "https://a.example.com/x", ""},
        {"proxy:8080", "*.example.com", "https://a.b.example.com/x", ""},
        {"proxy:8080", "*.example.com", "https://example.com/x", "http://proxy:8080"},
        {"proxy:8080", "*.example.com", "https://a.example.com.evil/", "http://proxy:8080"},
        {"proxy:8080", "*.example.com", "https://a.example.com./", ""},
        {"proxy:8080", "*.Example.COM", "https://A.example.com/", ""},
        {"proxy:8080", ".example.com", "https://a.example.com/", ""},
        {"proxy:8080", "10.*", "http://10.1.2.3/", ""},
        {"proxy:8080", "10.*", "http://110.1.2.3/", "http://proxy:8080"},
        {"proxy:8080", "mirror*.cdn.net", "https://mirror7.cdn.net/f", ""},
        {"proxy:8080", "intranet.corp:8080", "http://intranet.corp:8080/", ""},
        {"proxy:8080", "intranet.corp:8080", "http://intranet.corp/", "http://proxy:8080"},
        {"proxy:8080", "https://secure.corp", "https://secure.corp/", ""},
        {"proxy:8080", "https://secure.corp", "http://secure.corp/", "http://proxy:8080"},
        {"proxy:8080", "a.com; b.com,c.com\td.com", "https://c.com/", ""},
        {"proxy:8080", "a.com; b.com,c.com\td.com", "https://d.com/", ""},
        {"proxy:8080", "*", "https://anything.example/", ""},
        {"proxy:8080", "*.example.com", "http://user:pw@a.example.com:81/", ""},
        {"proxy:8080", "[fd00::1]", "http://[fd00::1]:81/", ""},
        {"proxy:8080", "bad:port;*.example.com", "https://a.example.com/", ""},
        // A URL that cannot be parsed is left to fail on its own.
        {"proxy:8080", "", "not a url", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " | " + c.bypass + " | " + c.url);
        EXPECT_EQ(ChooseProxy(c.list, c.bypass, c.url).proxy, c.proxy);
    }
}

TEST(ProxyRules, ScriptAnswersAreTakenAsTheyAre) {
    // WinHTTP turns "PROXY a:1; PROXY b:2" into "a:1;b:2"; the script has
    // decided about loopback hosts itself.
    EXPECT_EQ(ChooseScriptProxy("a:1;b:2", "https://127.0.0.1/").proxy, "http://a:1");
    EXPECT_EQ(ChooseScriptProxy("a", "https://example.com/").proxy, "http://a:80");
    EXPECT_TRUE(ChooseScriptProxy("", "https://example.com/").Direct());
    EXPECT_TRUE(ChooseScriptProxy("a:1", "nonsense").Direct());
}

}  // namespace
}  // namespace kelo
