#pragma once

// Enumerations with string raw values: one table per type lists every case and
// its raw string in declaration order; everything else (raw value, exact
// parsing, all cases, JSON coding) is derived from that table.
//
//   namespace Corvane::Models {
//   enum class SpeakerRole { me, other, unknown };
//   CORVANE_RAW_ENUM_NAMES(SpeakerRole, me, other, unknown)          // raw = case name
//   enum class ErrorKind { networkTimeout, ... };
//   CORVANE_RAW_ENUM(ErrorKind, (networkTimeout, "network_timeout"), ...) // explicit raws
//   }
//
// The macros work at any namespace scope (the table is found by argument-
// dependent lookup); a type may instead specialise Corvane::RawEnumTraits.

#include "Platform/DecodingError.h"

#include <QString>
#include <QStringView>

// Only the declarations: the JSON coder below is a template that any json
// flavour instantiates where it is used, so the full library stays out of the
// many headers that merely declare an enumeration.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Corvane {

template<typename E>
struct RawEnumCase
{
    E value;
    std::string_view raw;
};

namespace detail {
template<typename E>
concept HasAdlRawEnumTable = std::is_enum_v<E> && requires(E e)
{
    {corvaneRawEnumTable(e)};
    {
        corvaneRawEnumName(e)
        } -> std::convertible_to<std::string_view>;
};
} // namespace detail

// Primary template: takes the table that CORVANE_RAW_ENUM put beside the type.
// A specialisation must provide `static constexpr auto cases` (an array of
// RawEnumCase<E>) and `static constexpr std::string_view name`.
template<typename E>
struct RawEnumTraits
{
};

template<detail::HasAdlRawEnumTable E>
struct RawEnumTraits<E>
{
    static constexpr auto cases = corvaneRawEnumTable(E{});
    static constexpr std::string_view name = corvaneRawEnumName(E{});
};

template<typename E>
concept RawEnumeration = std::is_enum_v<E> && requires
{
    {
        RawEnumTraits<E>::cases.size()
        } -> std::convertible_to<std::size_t>;
    {
        RawEnumTraits<E>::name
        } -> std::convertible_to<std::string_view>;
};

// The raw string of a case. A value outside the table (a cast integer) gives "".
template<RawEnumeration E>
constexpr std::string_view rawValueView(E value) noexcept
{
    for (const auto &entry : RawEnumTraits<E>::cases) {
        if (entry.value == value)
            return entry.raw;
    }
    return {};
}

template<RawEnumeration E>
std::string rawValueUtf8(E value)
{
    return std::string(rawValueView(value));
}

template<RawEnumeration E>
QString rawValue(E value)
{
    const std::string_view raw = rawValueView(value);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

// The case whose raw value equals the whole text, compared exactly (letter case
// included, no trimming); nullopt for anything else.
template<RawEnumeration E>
constexpr std::optional<E> enumFromRaw(std::string_view raw) noexcept
{
    for (const auto &entry : RawEnumTraits<E>::cases) {
        if (entry.raw == raw)
            return entry.value;
    }
    return std::nullopt;
}

template<RawEnumeration E>
std::optional<E> enumFromRaw(QStringView raw)
{
    const QByteArray utf8 = raw.toUtf8();
    return enumFromRaw<E>(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

template<RawEnumeration E>
std::optional<E> enumFromRaw(const QString &raw)
{
    return enumFromRaw<E>(QStringView(raw));
}

template<RawEnumeration E>
std::optional<E> enumFromRaw(const char *raw)
{
    return enumFromRaw<E>(std::string_view(raw));
}

// Every case in declaration order.
template<RawEnumeration E>
constexpr auto allCases() noexcept
{
    constexpr auto &table = RawEnumTraits<E>::cases;
    std::array<E, table.size()> values{};
    for (std::size_t i = 0; i < table.size(); ++i)
        values[i] = table[i].value;
    return values;
}

template<RawEnumeration E>
constexpr std::string_view rawEnumTypeName() noexcept
{
    return RawEnumTraits<E>::name;
}

// Decodes a raw value from JSON; a non-string or unknown string is a DecodingError.
template<RawEnumeration E, typename BasicJson>
E decodeRawEnum(const BasicJson &json)
{
    if (!json.is_string()) {
        throw DecodingError(DecodingError::Reason::TypeMismatch,
                            "Expected a string for " + std::string(rawEnumTypeName<E>()) + " but found "
                                + std::string(json.type_name()) + ".");
    }
    const auto &text = json.template get_ref<const typename BasicJson::string_t &>();
    if (auto value = enumFromRaw<E>(std::string_view(text)))
        return *value;
    throw DecodingError(DecodingError::Reason::DataCorrupted,
                        "Cannot initialize " + std::string(rawEnumTypeName<E>()) + " from invalid String value \""
                            + text + "\".");
}

} // namespace Corvane

// JSON: a raw enumeration is coded as its raw string, whatever json flavour.
namespace nlohmann {
template<typename E>
struct adl_serializer<E, std::enable_if_t<Corvane::RawEnumeration<E>>>
{
    template<typename BasicJson>
    static void to_json(BasicJson &json, E value)
    {
        json = Corvane::rawValueUtf8(value);
    }

    template<typename BasicJson>
    static void from_json(const BasicJson &json, E &value)
    {
        value = Corvane::decodeRawEnum<E>(json);
    }
};
} // namespace nlohmann

// ---- table macros ------------------------------------------------------------

#define CORVANE_PP_PARENS ()
#define CORVANE_PP_EXPAND(...) \
    CORVANE_PP_EXPAND4(CORVANE_PP_EXPAND4(CORVANE_PP_EXPAND4(CORVANE_PP_EXPAND4(__VA_ARGS__))))
#define CORVANE_PP_EXPAND4(...) \
    CORVANE_PP_EXPAND3(CORVANE_PP_EXPAND3(CORVANE_PP_EXPAND3(CORVANE_PP_EXPAND3(__VA_ARGS__))))
#define CORVANE_PP_EXPAND3(...) \
    CORVANE_PP_EXPAND2(CORVANE_PP_EXPAND2(CORVANE_PP_EXPAND2(CORVANE_PP_EXPAND2(__VA_ARGS__))))
#define CORVANE_PP_EXPAND2(...) \
    CORVANE_PP_EXPAND1(CORVANE_PP_EXPAND1(CORVANE_PP_EXPAND1(CORVANE_PP_EXPAND1(__VA_ARGS__))))
#define CORVANE_PP_EXPAND1(...) __VA_ARGS__

// CORVANE_PP_FOR_EACH(m, data, a, b, c) -> m(data, a) m(data, b) m(data, c)
#define CORVANE_PP_FOR_EACH(macro, data, ...) \
    __VA_OPT__(CORVANE_PP_EXPAND(CORVANE_PP_FOR_EACH_HELPER(macro, data, __VA_ARGS__)))
#define CORVANE_PP_FOR_EACH_HELPER(macro, data, a1, ...) \
    macro(data, a1) __VA_OPT__(CORVANE_PP_FOR_EACH_AGAIN CORVANE_PP_PARENS(macro, data, __VA_ARGS__))
#define CORVANE_PP_FOR_EACH_AGAIN() CORVANE_PP_FOR_EACH_HELPER

#define CORVANE_PP_FIRST(a, ...) a
#define CORVANE_PP_SECOND(a, b) b

#define CORVANE_RAW_ENUM_PAIR_ENTRY(E, pair) \
    ::Corvane::RawEnumCase<E>{E::CORVANE_PP_FIRST pair, CORVANE_PP_SECOND pair},
#define CORVANE_RAW_ENUM_NAME_ENTRY(E, name) ::Corvane::RawEnumCase<E>{E::name, #name},

// Declares E's name and its table of cases, one ENTRY(E, case) each.
#define CORVANE_RAW_ENUM_WITH(E, ENTRY, ...)                           \
    [[maybe_unused]] constexpr std::string_view corvaneRawEnumName(E)  \
    {                                                                  \
        return #E;                                                     \
    }                                                                  \
    [[maybe_unused]] constexpr auto corvaneRawEnumTable(E)             \
    {                                                                  \
        return std::array{CORVANE_PP_FOR_EACH(ENTRY, E, __VA_ARGS__)}; \
    }

// Cases with explicit raw strings: CORVANE_RAW_ENUM(E, (caseA, "raw_a"), (caseB, "raw_b"))
#define CORVANE_RAW_ENUM(E, ...) CORVANE_RAW_ENUM_WITH(E, CORVANE_RAW_ENUM_PAIR_ENTRY, __VA_ARGS__)

// Cases whose raw string is the case name: CORVANE_RAW_ENUM_NAMES(E, caseA, caseB)
#define CORVANE_RAW_ENUM_NAMES(E, ...) CORVANE_RAW_ENUM_WITH(E, CORVANE_RAW_ENUM_NAME_ENTRY, __VA_ARGS__)
