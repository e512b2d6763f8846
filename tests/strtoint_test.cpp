/*
 * Checks conversion between text and int in both directions. One table pairs each text with the
 * int it must give, or with no value where StrToInt must throw, and a single test walks all the
 * rows, so a new case needs only a new row. IntToStr is checked against literal texts, up to both
 * ends of the int range.
 */
#include "toolkit/Exceptions.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

struct Conversion {
    const char* what;
    std::string text;
    std::optional<int> value;  // none: the text is not a whole number
};

// Hex digits give a bit pattern, decimal digits a magnitude: $FFFFFFFF sets all 32 bits and reads
// as -1, while 2147483648 is refused for being one above INT_MAX. The limit of eight hex digits
// counts from the first one that is not zero, so $000000000FFFFFFFF passes and $100000000 does
// not.
const Conversion kConversions[] = {
    {"plain decimal", "7", 7},
    {"zero", "0", 0},
    {"leading spaces are skipped", "   42", 42},
    {"a leading tab is not a space", "\t42", std::nullopt},
    {"a leading line feed is not a space", "\n42", std::nullopt},
    {"a leading carriage return is not a space", "\r42", std::nullopt},
    {"plus sign", "+4", 4},
    {"minus sign", "-17", -17},
    {"spaces before the sign", "  -5", -5},
    {"a space between sign and digits", "- 5", std::nullopt},
    {"two signs", "--1", std::nullopt},
    {"leading zeros of a decimal", "0000000000012", 12},
    {"largest value", "2147483647", INT_MAX},
    {"smallest value", "-2147483648", INT_MIN},
    {"one above the largest", "2147483648", std::nullopt},
    {"one below the smallest", "-2147483649", std::nullopt},
    {"far out of range", "99999999999999999999999", std::nullopt},
    {"dollar hex", "$10", 16},
    {"small x hex", "x1F", 31},
    {"capital X hex", "X1f", 31},
    {"0x hex", "0xff", 255},
    {"0X hex", "0XAbC", 2748},
    {"small letter digits", "$abcdef", 0xABCDEF},
    {"capital letter digits", "$ABCDEF", 0xABCDEF},
    {"spaces before a hex prefix", "  $10", 16},
    {"eight F digits are -1", "$FFFFFFFF", -1},
    {"top bit set", "$80000000", INT_MIN},
    {"largest positive hex", "0x7FFFFFFF", INT_MAX},
    {"nine significant hex digits", "$100000000", std::nullopt},
    {"leading zeros of a hex number do not count", "$000000000FFFFFFFF", -1},
    {"hex zero", "0x0", 0},
    {"empty text", "", std::nullopt},
    {"spaces only", "   ", std::nullopt},
    {"plus alone", "+", std::nullopt},
    {"minus alone", "-", std::nullopt},
    {"dollar alone", "$", std::nullopt},
    {"x alone", "x", std::nullopt},
    {"X alone", "X", std::nullopt},
    {"0x alone", "0x", std::nullopt},
    {"0X alone", "0X", std::nullopt},
    {"trailing space", "7 ", std::nullopt},
    {"spaces on both sides, kept in the message", " 7 ", std::nullopt},
    {"letter after the digits", "7a", std::nullopt},
    {"not a hex digit", "$1G", std::nullopt},
    {"space after a hex prefix", "$ 10", std::nullopt},
    {"minus before dollar", "-$10", std::nullopt},
    {"plus before dollar", "+$10", std::nullopt},
    {"minus before 0x", "-0x10", std::nullopt},
    {"plus before x", "+x1", std::nullopt},
    {"sign after a hex prefix", "$-1", std::nullopt},
    {"decimal point", "1.5", std::nullopt},
    {"exponent", "1e3", std::nullopt},
    {"a per cent sign stays in the message", "%s%d", std::nullopt},
};

}  // namespace

TEST(StrToIntTest, FollowsTheRulesOfAWholeNumber) {
    for (const auto& row : kConversions) {
        // Names the row in a failure message, since all rows share the same few checks.
        SCOPED_TRACE(row.what);
        if (row.value) {
            EXPECT_EQ(StrToInt(row.text), *row.value);
            continue;
        }
        try {
            int value = StrToInt(row.text);
            // Reached only when nothing was thrown; without it a text wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << "converted to " << value;
        } catch (const EConvertError& e) {
            // The text must come back unchanged inside the quotes: " 7 " keeps both spaces, and
            // "%s%d" is not treated as a format.
            EXPECT_EQ(e.Message(), "'" + row.text + "' is not a valid integer value");
        }
    }
}

TEST(IntToStrTest, WritesDecimalWithALeadingMinus) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(241), "241");
    EXPECT_EQ(IntToStr(-2), "-2");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in an int, so writing its digits by negating it first
    // would overflow.
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}
