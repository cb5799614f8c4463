/*
 * Checks ParseContentRange against a table of Content-Range values. It must accept only one byte
 * span with a known first, last and total, in any letter case and with spaces around the numbers.
 * It must reject an unknown total or span, a reversed span, a last byte at or past the total,
 * several spans, signs, hex, totals too large for int64, other units and missing separators.
 */
#include "net/content_range.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ContentRange, OnlyAKnownSpanOfAKnownFileIsRead) {
    const struct {
        const char* value;
        bool ok;
        int64_t first, last, total;
    } cases[] = {
        {"bytes 0-99/1000", true, 0, 99, 1000},
        {" bytes 512000-1023999/52428800", true, 512000, 1023999, 52428800},
        {"BYTES 5-5/6", true, 5, 5, 6},
        {"bytes  7 - 9 / 10 ", true, 7, 9, 10},
        {"bytes 3000000000-3000000001/4000000000", true, 3000000000LL, 3000000001LL, 4000000000LL},
        {"bytes 0-99/*", false, 0, 0, 0},
        {"bytes */1000", false, 0, 0, 0},
        {"bytes 100-99/1000", false, 0, 0, 0},
        {"bytes 0-1000/1000", false, 0, 0, 0},
        {"bytes 0-99/1000, 200-299/1000", false, 0, 0, 0},
        {"bytes -5-99/1000", false, 0, 0, 0},
        {"bytes 0x10-99/1000", false, 0, 0, 0},
        {"bytes 0-99/1000000000000000000000", false, 0, 0, 0},
        {"items 0-99/1000", false, 0, 0, 0},
        {"bytes0-99/1000", false, 0, 0, 0},
        {"bytes 0-99", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ContentRange range;
        // ASSERT ends the whole test at the first wrong verdict, and SCOPED_TRACE names the value
        // that caused it.
        ASSERT_EQ(ParseContentRange(c.value, range), c.ok);
        // The numbers in rejected rows are never compared.
        if (!c.ok) continue;
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        EXPECT_EQ(range.total, c.total);
    }
}

}  // namespace
}  // namespace kelo
