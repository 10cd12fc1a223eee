#include "model/data_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

#include "model/exception.h"
#include "platform/path.h"

// The readers reproduce, conversion by conversion, what the C library's
// fscanf does with "%f" and "%d": which bytes a conversion consumes (including
// the bytes it consumes on the way to a failure), and the value it stores. The
// file is read in large blocks and scanned in place, so the cost per number is
// a short scan and one correctly rounded conversion.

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
// scan is always contiguous.
class Input
{
public:
    explicit Input(FILE* file) : m_file(file), m_buf(kBlock) {}

    // Byte at offset q (q >= m_pos), or EOF past the end of the file.
    int at(std::size_t q)
    {
        if (q - m_base < m_len) [[likely]]
            return static_cast<unsigned char>(m_buf[q - m_base]);
        return more(q);
    }

    const char* ptr(std::size_t q) const { return m_buf.data() + (q - m_base); }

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
            std::memmove(m_buf.data(), m_buf.data() + (m_pos - m_base), keep);
            m_base = m_pos;
            m_len = keep;
            if (m_buf.size() - m_len < kBlock / 2)
                m_buf.resize(m_buf.size() * 2);
            const std::size_t got = std::fread(m_buf.data() + m_len, 1, m_buf.size() - m_len, m_file);
            if (got == 0)
                m_eof = true;
            m_len += got;
        }
        return static_cast<unsigned char>(m_buf[q - m_base]);
    }

    FILE* m_file;
    std::vector<char> m_buf;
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
    const float value = strtof_l(token.c_str(), &stop, cLocale());
    parsed = stop != token.c_str();
    return value;
}

// One "%f" conversion.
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
            } else if (!got_e && hexa && isHexDigit(c)) {
                got_digit = true;
                last = c;
            } else if (got_e && last == exp_char && (c == '-' || c == '+')) {
                last = c;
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

template <class T, class ScanOne>
T* loadArray(const char* path, int count, const char* open_failure, ScanOne scan_one)
{
    if (path == nullptr)
        throw new Exception("NULL filename, something is very wrong");
    FileHandle file(openFile(path, "rt"));
    if (!file)
        throw new Exception(open_failure);

    // A negative count cannot be allocated (std::bad_alloc), like any other size too large.
    if (count < 0)
        throw std::bad_array_new_length();
    T* values = new T[static_cast<std::size_t>(count)]();

    Input in(file.get());
    for (int i = 0; i < count; ++i) {
        const std::size_t before = in.m_pos;
        const Scan r = scan_one(in, values[i]);
        if (r == Scan::End)
            break;  // every later conversion meets the end as well
        if (r == Scan::Failed && in.m_pos == before)
            break;  // stuck at text that is no number: every later conversion stops here too
    }
    return values;
}

}  // namespace

float* loadFloatArray(const char* path, int count)
{
    return loadArray<float>(path, count, "can not open float array file", scanFloat);
}

int* loadIntArray(const char* path, int count)
{
    return loadArray<int>(path, count, "can not open int array file", scanInt);
}
