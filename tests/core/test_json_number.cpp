// The checked reader of whole numbers in JSON from outside the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "core/JsonNumber.h"

namespace {

using nlohmann::json;

TEST(JsonInteger, AWholeNumberWithinTheRangeIsReadAndAnythingElseRefused) {
    struct Case {
        const char* text;  // the JSON as written
        std::optional<int> asInt;
        std::optional<int64_t> asInt64;
        std::optional<uint64_t> asUint64;
    };
    const Case cases[] = {
        {"12", 12, 12, 12u},
        {"-3", -3, -3, std::nullopt},
        {"0", 0, 0, 0u},
        {"12.0", 12, 12, 12u},
        {"1.2e1", 12, 12, 12u},
        {"-0.0", 0, 0, 0u},
        {"2147483647", 2147483647, 2147483647, 2147483647u},
        {"-2147483648", -2147483647 - 1, -2147483648ll, std::nullopt},
        {"2147483648", std::nullopt, 2147483648ll, 2147483648u},
        {"-2147483649", std::nullopt, -2147483649ll, std::nullopt},
        {"1e10", std::nullopt, 10000000000ll, 10000000000u},
        {"-1e10", std::nullopt, -10000000000ll, std::nullopt},
        {"2147483647.0", 2147483647, 2147483647, 2147483647u},
        {"2147483648.0", std::nullopt, 2147483648ll, 2147483648u},
        {"9223372036854775807", std::nullopt, INT64_MAX, 9223372036854775807u},
        {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808u},
        {"18446744073709551615", std::nullopt, std::nullopt, UINT64_MAX},
        {"-9223372036854775808", std::nullopt, INT64_MIN, std::nullopt},
        // 2^63 written as a fraction is just past the signed range; 2^64 past the unsigned one.
        {"9.223372036854775808e18", std::nullopt, std::nullopt, 9223372036854775808u},
        {"-9.223372036854775808e18", std::nullopt, INT64_MIN, std::nullopt},
        {"1.8446744073709551616e19", std::nullopt, std::nullopt, std::nullopt},
        {"12.5", std::nullopt, std::nullopt, std::nullopt},
        {"-0.5", std::nullopt, std::nullopt, std::nullopt},
        {"\"12\"", std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt, std::nullopt},
        {"{\"n\":1}", std::nullopt, std::nullopt, std::nullopt},
    };
    constexpr auto kAccepted = core::WholeFractions::Accepted;
    for (const Case& c : cases) {
        const json j = json::parse(c.text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << c.text;
        EXPECT_EQ(core::JsonInteger<int>(j, kAccepted), c.asInt) << c.text;
        EXPECT_EQ(core::JsonInteger<int64_t>(j, kAccepted), c.asInt64) << c.text;
        EXPECT_EQ(core::JsonInteger<uint64_t>(j, kAccepted), c.asUint64) << c.text;
        // By default only the integer form counts: a fraction or an exponent is refused.
        const bool integerForm = j.is_number_integer();
        EXPECT_EQ(core::JsonInteger<int>(j), integerForm ? c.asInt : std::nullopt) << c.text;
        EXPECT_EQ(core::JsonInteger<int64_t>(j), integerForm ? c.asInt64 : std::nullopt) << c.text;
        EXPECT_EQ(core::JsonInteger<uint64_t>(j), integerForm ? c.asUint64 : std::nullopt) << c.text;
    }
    // NaN and the infinities cannot be written in JSON text but can be made in memory.
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(core::JsonInteger<int>(json(d), kAccepted), std::nullopt) << d;
    // Narrow types have narrow ranges.
    EXPECT_EQ(core::JsonInteger<int16_t>(json(32767)), int16_t{32767});
    EXPECT_EQ(core::JsonInteger<int16_t>(json(32768)), std::nullopt);
    EXPECT_EQ(core::JsonInteger<uint8_t>(json(-1)), std::nullopt);
}

TEST(JsonInteger, TheThrowingFormNamesTheValueAndTheRange) {
    EXPECT_EQ(core::RequireJsonInteger<int>(json(7), "level"), 7);
    try {
        core::RequireJsonInteger<int>(json::parse("1e10"), "messageNumber", core::WholeFractions::Accepted);
        FAIL() << "1e10 was read as an int";
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("messageNumber"), std::string::npos) << what;
        EXPECT_NE(what.find("10000000000"), std::string::npos) << what;
        EXPECT_NE(what.find("2147483647"), std::string::npos) << what;
    }
    EXPECT_THROW(core::RequireJsonInteger<int>(json("3"), "level"), std::invalid_argument);
    EXPECT_THROW(core::RequireJsonInteger<int>(json(3.0), "level"), std::invalid_argument);
    EXPECT_EQ(core::RequireJsonInteger<int>(json(3.0), "level", core::WholeFractions::Accepted), 3);
}

}  // namespace
