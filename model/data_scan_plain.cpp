// Plain tokens (sign, digits, point, exponent, then white space: all that fscanf consumes) taken
// straight from the buffer a word at a time, with the exact fast path for their values; and the
// loop of count conversions that falls back to the general scan for any other token.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/data_scan.h"

namespace datascan {

namespace {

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


}  // namespace

int scanFloats(FILE* file, float* values, int count)
{
    return convertAll<float, plainFloat>(file, values, count, scanFloat);
}

int scanInts(FILE* file, int* values, int count)
{
    return convertAll<int, plainInt>(file, values, count, scanInt);
}

}  // namespace datascan
