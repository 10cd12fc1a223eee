#pragma once
// The scanner under the data-file readers (data_file.cpp): a window on the file, the byte classes
// of the "C" locale, and the exact decimal fast path that both ways of converting a number share.
// Plain tokens are converted a word at a time (data_scan_plain.cpp), every other token by
// fscanf's own rules byte by byte (data_scan_general.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace datascan {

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


// One "%f" or "%d" conversion of any kind, by fscanf's rules (data_scan_general.cpp).
Scan scanFloat(Input& in, float& out);
Scan scanInt(Input& in, int& out);

// count conversions from the file into values (data_scan_plain.cpp): runs of plain tokens straight
// from the buffer, anything else one conversion at a time. Returns the number made: the elements
// from the conversion on where every later one would fail the same way (end of file, or text that
// is no number) stay as they are.
int scanFloats(FILE* file, float* values, int count);
int scanInts(FILE* file, int* values, int count);

}  // namespace datascan
