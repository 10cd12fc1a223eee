// One "%f" or "%d" conversion by the C library's own rules, byte by byte: which bytes fscanf
// consumes (including those it consumes on the way to a failure) and the value it stores.
#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "model/data_scan.h"

namespace datascan {

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtof in the "C" locale on a copy of the token.
float slowFloat(const char* begin, const char* end, bool& parsed)
{
    const std::string token(begin, end);
    char* stop = nullptr;
    const locale_t c_locale = cLocale();
    const float value = c_locale != static_cast<locale_t>(nullptr) ? strtof_l(token.c_str(), &stop, c_locale)
                                                                   : std::strtof(token.c_str(), &stop);
    parsed = stop != token.c_str();
    return value;
}

}  // namespace

// One "%f" conversion of any kind.
Scan scanFloat(Input& in, float& out)
{
    int c = skipSpace(in);
    if (c == EOF)
        return Scan::End;

    const std::size_t s = in.m_pos;
    std::size_t q = s;
    bool got_sign = false;
    bool special = false;  // nan, inf or hexadecimal: converted by strtof
    bool hexa = false;
    DecimalDigits decimal;

    // A byte that has been read but does not fit is consumed with the failure.
    auto failAt = [&](std::size_t next) {
        in.m_pos = next;
        return Scan::Failed;
    };
    auto expect = [&](char lower) {
        c = in.at(q);
        if (c == EOF)
            return false;
        ++q;
        return toLower(c) == lower;
    };

    if (c == '-' || c == '+') {
        got_sign = true;
        ++q;
        c = in.at(q);
        if (c == EOF)
            return failAt(q);
    }

    if (toLower(c) == 'n') {
        ++q;
        if (!expect('a') || !expect('n'))
            return failAt(q);
        special = true;
    } else if (toLower(c) == 'i') {
        ++q;
        if (!expect('n') || !expect('f'))
            return failAt(q);
        c = in.at(q);
        if (c != EOF && toLower(c) == 'i') {
            ++q;
            if (!expect('n') || !expect('i') || !expect('t') || !expect('y'))
                return failAt(q);
        }
        special = true;
    } else {
        int exp_char = 'e';
        bool got_digit = false;
        bool got_dot = false;
        bool got_e = false;
        int last = 0;
        if (c == '0') {
            ++q;
            last = c;
            c = in.at(q);
            if (c != EOF && toLower(c) == 'x') {
                ++q;
                last = 'x';
                hexa = true;
                special = true;
                exp_char = 'p';
                c = in.at(q);
            } else {
                got_digit = true;
            }
        }
        for (;;) {
            if (isDigit(c)) {
                got_digit = true;
                last = c;
                if (!hexa)
                    decimal.digit(c - '0', got_dot, got_e);
            } else if (!got_e && hexa && isHexDigit(c)) {
                got_digit = true;
                last = c;
            } else if (got_e && last == exp_char && (c == '-' || c == '+')) {
                last = c;
                decimal.exponent_negative = c == '-';
            } else if (got_digit && !got_e && toLower(c) == exp_char) {
                got_e = got_dot = true;
                last = exp_char;
            } else if (!got_dot && c == '.') {
                got_dot = true;
                last = c;
            } else {
                break;  // not part of the number; left for the next conversion
            }
            ++q;
            c = in.at(q);
        }
        if (q - s == (got_sign ? 1u : 0u) + (hexa ? 2u : 0u))
            return failAt(q);
        if (!hexa) {
            if (!got_digit) {  // ".", "-.", "+.": no number, consumed
                in.m_pos = q;
                return Scan::Failed;
            }
            float value;
            if (decimal.tryFast(*in.ptr(s) == '-', value)) {
                in.m_pos = q;
                out = value;
                return Scan::Stored;
            }
        }
    }

    const char* begin = in.ptr(s);
    const char* end = in.ptr(q);
    in.m_pos = q;
    if (!special) {
        // Plain decimal: correctly rounded like strtof; a leading '+' is ours to skip.
        const char* first = (*begin == '+') ? begin + 1 : begin;
        float value;
        const auto r = std::from_chars(first, end, value, std::chars_format::general);
        if (r.ec == std::errc()) {
            out = value;
            return Scan::Stored;
        }
        if (r.ec == std::errc::invalid_argument)
            return Scan::Failed;
        // Out of range: strtof's infinity, subnormal or zero.
    }
    bool parsed = false;
    const float value = slowFloat(begin, end, parsed);
    if (!parsed)
        return Scan::Failed;
    out = value;
    return Scan::Stored;
}

// One "%d" conversion: strtol's value of the digits, narrowed to int.
Scan scanInt(Input& in, int& out)
{
    int c = skipSpace(in);
    if (c == EOF)
        return Scan::End;

    std::size_t q = in.m_pos;
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        ++q;
        c = in.at(q);
    }
    if (!isDigit(c)) {
        in.m_pos = q;  // a sign is consumed, the byte after it is not
        return Scan::Failed;
    }

    // Accumulate the magnitude, saturating like strtol does for long.
    unsigned long magnitude = 0;
    bool overflow = false;
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1ul
                                         : static_cast<unsigned long>(LONG_MAX);
    while (isDigit(c)) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (!overflow) {
            if (magnitude > (limit - digit) / 10)
                overflow = true;
            else
                magnitude = magnitude * 10 + digit;
        }
        ++q;
        c = in.at(q);
    }
    in.m_pos = q;

    long value;
    if (overflow)
        value = negative ? LONG_MIN : LONG_MAX;
    else if (negative)
        value = static_cast<long>(0ul - magnitude);
    else
        value = static_cast<long>(magnitude);
    out = static_cast<int>(value);
    return Scan::Stored;
}

}  // namespace datascan
