#pragma once
// The one way the game reads a whole number out of JSON that comes from
// outside (the configuration service, the store, files): the kind and the
// range are checked before the value is used, so a number such as 1e10 or
// 18446744073709551615 never reaches an int field unchecked.
//
// A JSON number is read when it is a whole number within the range of T.
// Written as an integer (12, -3) it always counts; written with a fraction or
// an exponent (12.0, 1.2e1) only where the caller accepts such forms: a file
// the game writes itself holds integers only, so 12.0 there is damage, while a
// person editing a configuration may well write 12.0 for 12. 12.5, 1e10 for an
// int, NaN, a text "12", true and null never count.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace core {

// Whether a whole number written with a fraction or an exponent counts.
enum class WholeFractions { Refused, Accepted };

template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> JsonInteger(
    const nlohmann::json& value, WholeFractions fractions = WholeFractions::Refused) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return std::nullopt;
        return static_cast<T>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (!std::in_range<T>(i)) return std::nullopt;
        return static_cast<T>(i);
    }
    if (value.is_number_float() && fractions == WholeFractions::Accepted) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
        // T's range as powers of two, which a double holds exactly: [-2^digits, 2^digits)
        // for a signed T, [0, 2^digits) for an unsigned one.
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        const double least = std::numeric_limits<T>::is_signed ? -limit : 0.0;
        if (d < least || d >= limit) return std::nullopt;
        return static_cast<T>(d);
    }
    return std::nullopt;
}

// The same, throwing std::invalid_argument that names `what` and shows the value
// when it is not a whole number within the range of T.
template <std::integral T>
requires(!std::same_as<T, bool>) T RequireJsonInteger(const nlohmann::json& value, const std::string& what,
                                                      WholeFractions fractions = WholeFractions::Refused) {
    if (const auto v = JsonInteger<T>(value, fractions)) return *v;
    throw std::invalid_argument(
        what + " = " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
        " is not a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
        std::to_string(std::numeric_limits<T>::max()));
}

}  // namespace core
