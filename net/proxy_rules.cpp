#include "net/proxy_rules.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace kelo {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsSeparator(char c, bool commas) {
    return c == ';' || (commas && c == ',') || std::isspace(static_cast<unsigned char>(c));
}

std::vector<std::string> SplitEntries(const std::string& text, bool commas) {
    std::vector<std::string> entries;
    std::string current;
    for (char c : text) {
        if (IsSeparator(c, commas)) {
            if (!current.empty()) entries.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) entries.push_back(current);
    return entries;
}

// A decimal port 1..65535; 0 when the text is not one.
int ParsePort(const std::string& text) {
    if (text.empty() || text.size() > 5) return 0;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

// "host", "host:port", "[v6]" or "[v6]:port". The host comes back without
// brackets; an absent port is 0. A bare IPv6 literal ("::1") is all host.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port) {
    host.clear();
    port.clear();
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) return false;
        host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (rest.empty()) return !host.empty();
        if (rest[0] != ':') return false;
        port = rest.substr(1);
        return !host.empty() && !port.empty();
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        host = text;
        return !host.empty();
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    return !host.empty() && !port.empty();
}

// '*' matches any run of characters, including none and including dots.
bool GlobMatch(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Dotted IPv4 "a.b.c.d" into four bytes: the only IPv4 form an IPv6 address
// may end in ("::ffff:127.0.0.1"); a host on its own is read more loosely,
// as libcurl does (ParseIpv4Number).
bool ParseIpv4(const std::string& text, uint8_t out[4]) {
    int part = 0;
    size_t digits = 0;
    int value = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits == 0 || part > 3) return false;
            out[part++] = static_cast<uint8_t>(value);
            digits = 0;
            value = 0;
        } else if (text[i] >= '0' && text[i] <= '9' && digits < 3) {
            value = value * 10 + (text[i] - '0');
            if (value > 255) return false;
            ++digits;
        } else {
            return false;
        }
    }
    return part == 4;
}

// An IPv6 literal in any of its spellings ("::1", "0:0:0:0:0:0:0:1",
// "::ffff:127.0.0.1") into its sixteen bytes.
bool ParseIpv6(const std::string& text, uint8_t out[16]) {
    uint8_t bytes[16] = {};
    int filled = 0;
    int gap = -1;  // where "::" stands, in bytes
    size_t i = 0;
    if (text.compare(0, 2, "::") == 0) {
        gap = 0;
        i = 2;
    }
    while (i < text.size()) {
        const size_t end = text.find(':', i);
        const std::string group = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (end == std::string::npos && group.find('.') != std::string::npos) {
            // A dotted IPv4 tail holds the last four bytes.
            if (filled > 12 || !ParseIpv4(group, bytes + filled)) return false;
            filled += 4;
            i = text.size();
            break;
        }
        if (group.empty() || group.size() > 4 || filled > 14) return false;
        unsigned value = 0;
        for (char c : group) {
            const int digit =
                std::isxdigit(static_cast<unsigned char>(c))
                    ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10)
                    : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes[filled++] = static_cast<uint8_t>(value >> 8);
        bytes[filled++] = static_cast<uint8_t>(value);
        if (end == std::string::npos) {
            i = text.size();
        } else if (text.compare(end, 2, "::") == 0) {
            if (gap >= 0) return false;
            gap = filled;
            i = end + 2;
        } else {
            i = end + 1;
            if (i == text.size()) return false;  // a trailing single colon
        }
    }
    if (gap < 0 ? filled != 16 : filled > 14) return false;
    for (int k = 0; k < 16; ++k) out[k] = 0;
    const int tail = filled - (gap < 0 ? filled : gap);
    for (int k = 0; k < (gap < 0 ? filled : gap); ++k) out[k] = bytes[k];
    for (int k = 0; k < tail; ++k) out[16 - tail + k] = bytes[gap + k];
    return true;
}

// A host of digits that libcurl takes for an IPv4 address and connects to as
// one, read the same way: one to four parts, each decimal, octal ("0177") or
// hex ("0x7f"), the last filling the bytes left ("127.1", "2130706433").
bool ParseIpv4Number(const std::string& text, uint32_t& out) {
    uint64_t parts[4] = {};
    int count = 0;
    size_t i = 0;
    for (;;) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        unsigned base = 10;
        if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
            if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        } else if (text[i] == '0') {
            base = 8;
        }
        uint64_t value = 0;
        for (; i < text.size() && text[i] != '.'; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (!std::isxdigit(c)) return false;
            const unsigned digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
            if (digit >= base) return false;
            value = value * base + digit;
            if (value > UINT32_MAX) return false;
        }
        parts[count++] = value;
        if (i == text.size()) break;
        if (count == 4) return false;
        ++i;  // the dot
    }
    // The parts before the last are one byte each; the last fills the rest.
    uint64_t address = 0;
    for (int k = 0; k < count - 1; ++k) {
        if (parts[k] > 0xff) return false;
        address |= parts[k] << (8 * (3 - k));
    }
    if (parts[count - 1] >> (8 * (5 - count)) != 0) return false;
    out = static_cast<uint32_t>(address | parts[count - 1]);
    return true;
}

// Every spelling of this machine's own address: localhost, 127.* in every
// form libcurl reads as an address ("127.1", "0x7f.1", "2130706433"), ::1
// written any way, and 127.* mapped into IPv6.
bool IsLoopback(const std::string& host) {
    if (host == "localhost") return true;
    uint32_t v4 = 0;
    if (ParseIpv4Number(host, v4)) return v4 >> 24 == 127;
    uint8_t v6[16];
    if (!ParseIpv6(host, v6)) return false;
    bool zeroPrefix = true;
    for (int k = 0; k < 10; ++k) zeroPrefix = zeroPrefix && v6[k] == 0;
    if (!zeroPrefix) return false;
    const bool loopback6 =
        v6[10] == 0 && v6[11] == 0 && v6[12] == 0 && v6[13] == 0 && v6[14] == 0 && v6[15] == 1;
    const bool mapped127 = v6[10] == 0xff && v6[11] == 0xff && v6[12] == 127;
    return loopback6 || mapped127;
}

int DefaultProxyPort(const std::string& proxyScheme) {
    if (proxyScheme == "https") return 443;
    if (proxyScheme.rfind("socks", 0) == 0) return 1080;
    return 80;
}

// One server of a proxy list as a libcurl proxy URL; empty when unusable.
std::string ProxyUrl(const std::string& server, bool socksEntry) {
    std::string proxyScheme = socksEntry ? "socks4" : "http";
    std::string rest = server;
    const size_t sep = rest.find("://");
    if (sep != std::string::npos) {
        proxyScheme = Lower(rest.substr(0, sep));
        rest = rest.substr(sep + 3);
        static const char* const kKnown[] = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
        bool known = false;
        for (const char* k : kKnown) known = known || proxyScheme == k;
        if (proxyScheme == "socks") {
            proxyScheme = "socks4";
            known = true;
        }
        if (!known) return std::string();
    }
    // A proxy is reached at its host and port alone: a path after them
    // ("proxy:8080/path") is dropped, as are a name and password before them
    // ("user:pw@proxy:8080"), which are never sent; the proxy gets the
    // user's own logon when it asks for one.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    std::string host, portText;
    if (!SplitHostPort(rest, host, portText)) return std::string();
    int port = DefaultProxyPort(proxyScheme);
    if (!portText.empty()) {
        port = ParsePort(portText);
        if (port == 0) return std::string();
    }
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return proxyScheme + "://" + host + ":" + std::to_string(port);
}

}  // namespace

bool ParseUrlTarget(const std::string& url, UrlTarget& out) {
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    UrlTarget target;
    target.scheme = Lower(url.substr(0, sep));
    const size_t start = sep + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    std::string portText;
    if (!SplitHostPort(authority, target.host, portText)) return false;
    // A URL's host never holds a bare colon: "a:b:c" is not host and port.
    if (authority[0] != '[' && target.host.find(':') != std::string::npos) return false;
    target.host = Lower(target.host);
    // "localhost." and "example.com." are absolute spellings of the same names.
    if (authority[0] != '[' && target.host.back() == '.') target.host.pop_back();
    if (target.host.empty()) return false;
    if (!portText.empty()) {
        target.port = ParsePort(portText);
        if (target.port == 0) return false;
    } else if (target.scheme == "http") {
        target.port = 80;
    } else if (target.scheme == "https") {
        target.port = 443;
    }
    out = target;
    return true;
}

std::string ProxyForScheme(const std::string& proxyList, const std::string& scheme) {
    std::string own, plain, socks;
    for (const std::string& entry : SplitEntries(proxyList, false)) {
        const size_t eq = entry.find('=');
        const size_t sep = entry.find("://");
        if (eq != std::string::npos && (sep == std::string::npos || eq < sep)) {
            const std::string key = Lower(entry.substr(0, eq));
            const std::string value = entry.substr(eq + 1);
            if (key == scheme && own.empty()) own = ProxyUrl(value, false);
            if (key == "socks" && socks.empty()) socks = ProxyUrl(value, true);
        } else if (plain.empty()) {
            plain = ProxyUrl(entry, false);
        }
    }
    if (!own.empty()) return own;
    if (!plain.empty()) return plain;
    return socks;
}

BypassList::BypassList(const std::string& text) {
    for (std::string token : SplitEntries(Lower(text), true)) {
        if (token == "<local>") {
            local_ = true;
            continue;
        }
        if (token == "<-loopback>") {
            loopback_ = false;
            continue;
        }
        Entry entry;
        const size_t sep = token.find("://");
        if (sep != std::string::npos) {
            entry.scheme = token.substr(0, sep);
            token = token.substr(sep + 3);
        }
        while (!token.empty() && token.back() == '/') token.pop_back();
        std::string portText;
        if (!SplitHostPort(token, entry.host, portText)) continue;
        if (!portText.empty() && portText != "*") {
            entry.port = ParsePort(portText);
            if (entry.port == 0) continue;
        }
        // ".corp.example" means every host under it, as "*.corp.example".
        if (entry.host[0] == '.') entry.host = "*" + entry.host;
        entries_.push_back(entry);
    }
}

bool BypassList::Matches(const UrlTarget& target) const {
    if (loopback_ && IsLoopback(target.host)) return true;
    if (local_ && target.host.find('.') == std::string::npos && target.host.find(':') == std::string::npos)
        return true;
    for (const Entry& entry : entries_) {
        if (!entry.scheme.empty() && entry.scheme != target.scheme) continue;
        if (entry.port != 0 && entry.port != target.port) continue;
        if (GlobMatch(entry.host, target.host)) return true;
    }
    return false;
}

ProxyChoice ChooseProxy(const std::string& proxyList, const std::string& bypassList, const std::string& url) {
    UrlTarget target;
    if (!ParseUrlTarget(url, target)) return ProxyChoice();
    if (BypassList(bypassList).Matches(target)) return ProxyChoice();
    return ProxyChoice{ProxyForScheme(proxyList, target.scheme)};
}

ProxyChoice ChooseScriptProxy(const std::string& proxyList, const std::string& url) {
    UrlTarget target;
    if (!ParseUrlTarget(url, target)) return ProxyChoice();
    return ProxyChoice{ProxyForScheme(proxyList, target.scheme)};
}

}  // namespace kelo
