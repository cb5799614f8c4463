/*
 * Parses a Content-Range value into first, last and total. The unit "bytes" is matched in any case
 * and must be followed by a blank, then three decimal numbers split by '-' and '/', with blanks
 * allowed around each and nothing after the total. `out` is written only when every part parses
 * and the range lies inside the file.
 */
#include "net/content_range.h"

#include <cctype>

namespace kelo {

namespace {

void SkipBlanks(const std::string& text, size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

// A decimal number of at most 18 digits, so it cannot overflow.
bool ReadNumber(const std::string& text, size_t& at, int64_t& out) {
    SkipBlanks(text, at);
    const size_t start = at;
    int64_t value = 0;
    while (at < text.size() && at - start < 18 && std::isdigit(static_cast<unsigned char>(text[at]))) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    // No digit read, or a 19th digit still waiting, fails, so an over-long number is rejected
    // rather than cut short.
    if (at == start || (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))) return false;
    SkipBlanks(text, at);
    out = value;
    return true;
}

bool Expect(const std::string& text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

bool ParseContentRange(const std::string& value, ContentRange& out) {
    size_t at = 0;
    SkipBlanks(value, at);
    static const char kUnit[] = "bytes";
    for (const char* c = kUnit; *c != '\0'; ++c, ++at) {
        if (at >= value.size() || std::tolower(static_cast<unsigned char>(value[at])) != *c) return false;
    }
    if (at >= value.size() || (value[at] != ' ' && value[at] != '\t')) return false;
    ContentRange range;
    if (!ReadNumber(value, at, range.first) || !Expect(value, at, '-') ||
        !ReadNumber(value, at, range.last) || !Expect(value, at, '/') ||
        !ReadNumber(value, at, range.total) || at != value.size()) {
        return false;
    }
    // "bytes 0-99/100" passes; "bytes 0-100/100" fails because last equals total.
    if (range.last < range.first || range.last >= range.total) return false;
    out = range;
    return true;
}

}  // namespace kelo
