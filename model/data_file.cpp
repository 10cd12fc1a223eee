#include "model/data_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/exception.h"
#include "platform/diagnostics.h"
#include "platform/path.h"

// The readers reproduce, conversion by conversion, what the C library's
// fscanf does with "%f" and "%d": which bytes a conversion consumes (including
// the bytes it consumes on the way to a failure), and the value it stores. The
// file is read in large blocks and scanned in place. Plain tokens (sign,
// digits, point, exponent, then white space: all fscanf consumes) are taken a
// word at a time and converted exactly with one double operation where that
// is exact; every other token goes through a byte-by-byte scan of fscanf's
// own rules and a correctly rounded conversion.

namespace {

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

inline bool isSpace(int c)
{
    // The "C" locale's white space.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

inline bool isHexDigit(int c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int toLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A window on the file addressed by absolute offsets. Bytes from m_pos (the
// first byte no conversion has consumed) on stay in memory, so a token under
// scan is always contiguous. Once the end of the file is in memory, kPad zero
// bytes follow it, so word-wide scans may run past the last byte.
class Input
{
public:
    static constexpr std::size_t kPad = 128;

    explicit Input(FILE* file) : m_file(file), m_cap(kBlock + kPad), m_buf(new char[m_cap]) {}

    // Byte at offset q (q >= m_pos), or EOF past the end of the file.
    int at(std::size_t q)
    {
        if (q - m_base < m_len) [[likely]]
            return static_cast<unsigned char>(m_buf[q - m_base]);
        return more(q);
    }

    const char* ptr(std::size_t q) const { return m_buf.get() + (q - m_base); }

    // Bytes in memory from m_pos on, reading more when fewer than n are there
    // and the file has more.
    std::size_t available(std::size_t n)
    {
        if (m_len - (m_pos - m_base) < n)
            at(m_pos + n - 1);
        return m_len - (m_pos - m_base);
    }

    // True once the last byte of the file is in memory (and the zero bytes after it).
    bool atEnd() const { return m_eof; }

    std::size_t m_pos = 0;

private:
    static constexpr std::size_t kBlock = 1 << 16;

    int more(std::size_t q)
    {
        while (q - m_base >= m_len) {
            if (m_eof)
                return EOF;
            // Drop what is consumed, make room, read on.
            const std::size_t keep = m_len - (m_pos - m_base);
            std::memmove(m_buf.get(), m_buf.get() + (m_pos - m_base), keep);
            m_base = m_pos;
            m_len = keep;
            if (m_cap - kPad - m_len < kBlock / 2) {
                const std::size_t cap = 2 * m_cap;
                std::unique_ptr<char[]> grown(new char[cap]);
                std::memcpy(grown.get(), m_buf.get(), m_len);
                m_buf = std::move(grown);
                m_cap = cap;
            }
            const std::size_t want = m_cap - kPad - m_len;
            const std::size_t got = std::fread(m_buf.get() + m_len, 1, want, m_file);
            m_len += got;
            if (got < want) {  // end of file (or an error, which ends it as well)
                m_eof = true;
                std::memset(m_buf.get() + m_len, 0, kPad);
            }
        }
        return static_cast<unsigned char>(m_buf[q - m_base]);
    }

    FILE* m_file;
    std::size_t m_cap;                // bytes allocated, kPad of them kept free
    std::unique_ptr<char[]> m_buf;
    std::size_t m_base = 0;  // file offset of m_buf[0]
    std::size_t m_len = 0;   // bytes held
    bool m_eof = false;
};

enum class Scan { Stored, Failed, End };

// Skips white space; the first byte of the next item, or EOF.
inline int skipSpace(Input& in)
{
    int c = in.at(in.m_pos);
    while (isSpace(c)) {
        ++in.m_pos;
        c = in.at(in.m_pos);
    }
    return c;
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

// The correctly rounded float of mantissa * 10^e when one exact double
// operation and the rounding to float give it (Clinger's fast path); false
// where they might not, left to the general conversion.
inline bool exactFloat(uint64_t mantissa, int e, bool negative, float& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa == 0) {
        out = negative ? -0.0f : 0.0f;
        return true;
    }
    if (mantissa > (uint64_t(1) << 53) || e < -22 || e > 22)
        return false;
    // Both operands are exact doubles (10^22 is the last power of ten that
    // is), so d is the correctly rounded double.
    double d = static_cast<double>(mantissa);
    d = e < 0 ? d / kPowers[-e] : d * kPowers[e];
    // Rounding d to float equals rounding the exact value unless d sits
    // exactly halfway between two floats; outside the normal float range
    // the general conversion decides as well.
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased < 1023 - 126 || biased > 1023 + 127)
        return false;
    if ((bits & 0x1fffffffu) == 0x10000000u)
        return false;
    uint32_t f;
    const float rounded = static_cast<float>(d);
    std::memcpy(&f, &rounded, sizeof f);
    f |= static_cast<uint32_t>(negative) << 31;
    std::memcpy(&out, &f, sizeof out);
    return true;
}

// The digits of a decimal token as they are scanned, for the exact fast path:
// value = mantissa * 10^exponent with a mantissa of at most 19 digits.
struct DecimalDigits
{
    uint64_t mantissa = 0;
    int digits = 0;          // significant digits in mantissa
    int scale = 0;           // power of ten from the position of the point
    int exponent = 0;        // the written exponent (clamped)
    bool exponent_negative = false;
    bool too_long = false;   // more digits than the mantissa holds

    void digit(int d, bool after_point, bool in_exponent)
    {
        if (in_exponent) {
            if (exponent < 100000)
                exponent = exponent * 10 + d;
            return;
        }
        if (mantissa == 0 && d == 0) {  // leading zero
            scale -= after_point ? 1 : 0;
            return;
        }
        if (digits == 19) {
            too_long = true;
            return;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(d);
        ++digits;
        scale -= after_point ? 1 : 0;
    }

    bool tryFast(bool negative, float& out) const
    {
        return !too_long && exactFloat(mantissa, scale + (exponent_negative ? -exponent : exponent), negative, out);
    }
};


static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the digit scan reads bytes as little-endian words");

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Number of decimal digits (0 to 8) at the start of the eight bytes at p.
inline int digitRun(const char* p)
{
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    // A byte gets its top bit set when it is below '0' or above '9'; bytes
    // before the first such byte are digits and pass no carry or borrow on.
    const uint64_t flags =
        ((chunk + 0x4646464646464646ull) | (chunk - 0x3030303030303030ull)) & 0x8080808080808080ull;
    if (flags == 0)
        return 8;
    return __builtin_ctzll(flags) / 8;
}

// Value of the n (0 to 8) digits at p.
inline uint64_t digitsValue(const char* p, int n)
{
    if (n == 0)
        return 0;
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    chunk -= 0x3030303030303030ull;
    chunk <<= 8 * (8 - n);  // the digits move up; zero bytes below are leading zeros
    chunk = chunk * 10 + (chunk >> 8);
    chunk = (((chunk & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((chunk >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
    return chunk;
}

// Appends the run of digits at t (up to 16 of them) to value; returns how
// many there were, 16 meaning "16 or more".
inline int appendDigits(const char*& t, uint64_t& value)
{
    int n = digitRun(t);
    value = value * kPowersOfTen[n] + digitsValue(t, n);
    t += n;
    if (n < 8)
        return n;
    const int more = digitRun(t);
    value = value * kPowersOfTen[more] + digitsValue(t, more);
    t += more;
    return 8 + more;
}

// Bit i set when byte i of the 64 at p is white space.
inline uint64_t spaceMask(const char* p)
{
#if defined(__SSE2__)
    uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
        const __m128i at_least_tab = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8('\t')), v);
        const __m128i at_most_cr = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8('\r')), v);
        const __m128i space = _mm_or_si128(blank, _mm_and_si128(at_least_tab, at_most_cr));
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(space))) << (16 * k);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k)
        mask |= static_cast<uint64_t>(isSpace(static_cast<unsigned char>(p[k]))) << k;
    return mask;
#endif
}

// A plain "%f" token at t: an optional sign, digits with an optional point
// (at most 19 digits in all, leading zeros included), an optional exponent
// of one to eight digits, and white space right after it. Such a token is
// consumed whole by fscanf; its value is taken here when it is exact
// (exactFloat). On success t ends on the white space after the token.
inline bool plainFloat(const char*& t, float& out)
{
    const bool negative = *t == '-';
    t += (*t == '-') | (*t == '+');  // no branch on the sign: it is random in the data
    uint64_t mantissa = 0;
    const int whole = appendDigits(t, mantissa);
    int fraction = 0;
    if (*t == '.') {
        ++t;
        fraction = appendDigits(t, mantissa);
    }
    // Over 19 digits the mantissa may have overflowed. (Digits past the 16
    // a side reads end the token on a byte that is no white space.)
    if (whole + fraction == 0 || whole + fraction > 19)
        return false;
    int e = -fraction;
    if ((*t | 0x20) == 'e') {
        ++t;
        const bool exponent_negative = *t == '-';
        t += (*t == '-') | (*t == '+');
        const int n = digitRun(t);  // more than 8 end on a digit: no white space
        if (n == 0)
            return false;
        const int exponent = static_cast<int>(digitsValue(t, n));
        t += n;
        e += exponent_negative ? -exponent : exponent;
    }
    return isSpace(static_cast<unsigned char>(*t)) && exactFloat(mantissa, e, negative, out);
}

// A plain "%d" token at t: an optional sign and one to sixteen digits with
// white space right after it (strtol's value, narrowed to int).
inline bool plainInt(const char*& t, int& out)
{
    const bool negative = *t == '-';
    t += (*t == '-') | (*t == '+');
    uint64_t magnitude = 0;
    const int n = appendDigits(t, magnitude);
    if (n == 0 || !isSpace(static_cast<unsigned char>(*t)))
        return false;
    const uint64_t value = negative ? 0 - magnitude : magnitude;
    out = static_cast<int>(static_cast<uint32_t>(value));
    return true;
}

// Plain conversions straight from the buffer. The white space of 64-byte
// blocks is found first, so every token's start is known before the one ahead
// of it is converted. A token is taken here when plain(t, value) takes it.
// Stops before the first token it cannot take, or when the bytes in memory
// run low before the end of the file; returns the number of elements stored.
template <class T, bool (*plain)(const char*&, T&)>
int scanFast(Input& in, T* out, int remaining)
{
    constexpr std::size_t kWindow = 512;
    constexpr std::size_t kMargin = 128;  // a block and its longest token stay inside
    static_assert(Input::kPad >= kMargin);
    const std::size_t avail = in.available(kWindow);
    if (avail < kWindow && !in.atEnd())
        return 0;
    // Past the end of the file come zero bytes: no token reads beyond them.
    const char* const base = in.ptr(in.m_pos);
    const char* const limit = base + (in.atEnd() ? avail : avail - kMargin);
    const char* resume = base;
    int done = 0;
    uint64_t previous_space = 1;  // a token may start right at the first byte
    for (const char* block = base; block < limit; block += 64) {
        const uint64_t space = spaceMask(block);
        uint64_t starts = ~space & ((space << 1) | previous_space);
        previous_space = space >> 63;
        while (starts != 0) {
            const char* t = block + __builtin_ctzll(starts);
            starts &= starts - 1;
            if (t >= limit)
                goto finish;
            const char* const start = t;
            if (!plain(t, out[done])) {
                resume = start;
                goto finish;
            }
            ++done;
            resume = t;
            if (done == remaining)
                goto finish;
        }
    }
finish:
    in.m_pos += static_cast<std::size_t>(resume - base);
    return done;
}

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

template <class T>
T* allocateAfterOpening(const char* path, int count, const char* open_failure, FileHandle& file)
{
    if (path == nullptr)
        throw new Exception("NULL filename, something is very wrong");
    file.reset(openFile(path, "rt"));
    if (!file) {
        reportFileError(path, std::strerror(errno));
        throw new Exception(open_failure);
    }
    // A negative count cannot be allocated (std::bad_alloc), like any other size too large.
    if (count < 0)
        throw std::bad_array_new_length();
    return new T[static_cast<std::size_t>(count)]();
}

// One conversion into out; false once every later conversion would fail the
// same way (end of file, or stuck at text that is no number), which leaves the
// rest of the array as it is.
template <class T, class ScanOne>
bool convertOne(Input& in, T& out, ScanOne scan_one)
{
    const std::size_t before = in.m_pos;
    const Scan r = scan_one(in, out);
    if (r == Scan::End)
        return false;
    if (r == Scan::Failed && in.m_pos == before)
        return false;
    return true;
}

// count conversions into values (the number made): runs of plain tokens straight from the
// buffer, anything else one conversion at a time.
template <class T, bool (*plain)(const char*&, T&), class ScanOne>
int convertAll(FILE* file, T* values, int count, ScanOne scan_one)
{
    Input in(file);
    int i = 0;
    while (i < count) {
        const int n = scanFast<T, plain>(in, values + i, count - i);
        i += n;
        if (n > 0)
            continue;  // the window ran low (read on) or a token needs the general way
        if (!convertOne(in, values[i], scan_one))
            break;
        ++i;
    }
    return i;
}

// Reading stopped before `count` conversions (end of the numbers, or text that is no number): the
// elements without a number stay 0. Said once per file.
void warnIfShort(const char* path, int converted, int count)
{
    if (converted < count)
        warnOncePerFile(path, "fewer numbers than the " + std::to_string(count) + " asked for; the missing ones are 0");
}

}  // namespace

float* loadFloatArray(const char* path, int count)
{
    FileHandle file;
    float* values = allocateAfterOpening<float>(path, count, "can not open float array file", file);
    warnIfShort(path, convertAll<float, plainFloat>(file.get(), values, count, scanFloat), count);
    return values;
}

int* loadIntArray(const char* path, int count)
{
    FileHandle file;
    int* values = allocateAfterOpening<int>(path, count, "can not open int array file", file);
    warnIfShort(path, convertAll<int, plainInt>(file.get(), values, count, scanInt), count);
    return values;
}
