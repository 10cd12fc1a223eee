#include "model/data_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/exception.h"

namespace {

namespace fs = std::filesystem;

// A file of the test's own, removed at the end of the test.
class TempFile
{
public:
    explicit TempFile(const std::string& content)
    {
        static int serial = 0;
        m_path = fs::temp_directory_path() /
                 ("data_file_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".dat");
        FILE* f = std::fopen(m_path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    ~TempFile() { fs::remove(m_path); }
    std::string path() const { return m_path.string(); }

private:
    fs::path m_path;
};

// What count calls of fscanf(f, "%f"/"%d") give, elements without a number left 0.
template <class T>
std::vector<T> referenceRead(const std::string& path, int count, const char* format)
{
    std::vector<T> values(count, T(0));
    FILE* f = std::fopen(path.c_str(), "r");
    for (int i = 0; i < count; ++i)
        (void)std::fscanf(f, format, &values[i]);
    std::fclose(f);
    return values;
}

std::vector<uint32_t> bitsOf(const float* values, int count)
{
    std::vector<uint32_t> bits(count);
    std::memcpy(bits.data(), values, sizeof(float) * count);
    return bits;
}

void expectFloatsLikeFscanf(const std::string& content, int count)
{
    TempFile file(content);
    const std::vector<float> expected = referenceRead<float>(file.path(), count, "%f");
    float* got = loadFloatArray(file.path().c_str(), count);
    EXPECT_EQ(bitsOf(got, count), bitsOf(expected.data(), count)) << "input: \"" << content << "\"";
    delete[] got;
}

void expectIntsLikeFscanf(const std::string& content, int count)
{
    TempFile file(content);
    const std::vector<int> expected = referenceRead<int>(file.path(), count, "%d");
    int* got = loadIntArray(file.path().c_str(), count);
    EXPECT_EQ(std::vector<int>(got, got + count), expected) << "input: \"" << content << "\"";
    delete[] got;
}

TEST(LoadFloatArray, ReadsNumbersWhateverTheLayout)
{
    for (const char* content : {"1 2 3", "1\n2\n3\n", "  1\t2\r\n3 4 5 6", "1.0 2.0e0 +3"}) {
        TempFile file(content);
        float* v = loadFloatArray(file.path().c_str(), 3);
        EXPECT_EQ(v[0], 1.0f);
        EXPECT_EQ(v[1], 2.0f);
        EXPECT_EQ(v[2], 3.0f);
        delete[] v;
    }
}

TEST(LoadFloatArray, ShortOrGarbledFileLeavesZeros)
{
    TempFile short_file("1.5 2.5");
    float* v = loadFloatArray(short_file.path().c_str(), 5);
    EXPECT_EQ(std::vector<float>(v, v + 5), (std::vector<float>{1.5f, 2.5f, 0, 0, 0}));
    delete[] v;

    TempFile garbled("1 2 x 4 5");
    v = loadFloatArray(garbled.path().c_str(), 5);
    EXPECT_EQ(std::vector<float>(v, v + 5), (std::vector<float>{1, 2, 0, 0, 0}));
    delete[] v;
}

// Every case is compared bit for bit with the C library's own fscanf,
// several conversions per input so that what a conversion consumes counts too.
TEST(LoadFloatArray, MatchesFscanfOnTrickyInput)
{
    const char* cases[] = {
        "0x1p3 0X1.8P1 0x 0xg 0x.8 -0x10 0x1p 0x1p+ 0x1e+5",
        "inf -inf +INF infinity INFINITY infinit infx nan -nan NaN nanx n 5 i 6 na 7 in 8",
        "1e 5", "1e+ 5", "1e- 5", "1E5 1e+05 1e-5 -1.5e-3", "e5 1", "-e5", "- 1", "+ 2", "-", "+",
        "+.5 -.5 .5 . 1", "-. 3", "1.5.5", "1..5", "1.e3 2", "007 -0 +0 0.", "0e 1 0x0",
        "3.4028235e38 3.4028236e38 1e39 -1e39 1e-38 1e-45 7e-46 1e-50 -1e-50",
        "1.00000005960464477539062 1.0000000596046447753906250001 16777217 16777216.5",
        "0.1 0.2 0.3 123456.789 -987654.321 3.14159265358979323846 2.718281828459045",
        "00000000000000000000000000000000000000000000001.5 1234567890123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000001e75",
        "1,5 2", "1;2;3", "\v1\f2\r3", "--1 2", "+-1 2", "1-2", "1e+-5", "1e5.5", "0x1.p-2 0x.p1",
        "\xff 1", "1 \x00 2",
        "1048576.0625 1048576.1875 -1048576.0625 2097151.9375 8388608.5 0.000030517578125",
        // Nearest double exactly halfway between two floats: rounding twice would be wrong.
        "1801439958322381e1 3602880346141491e1 3602880775638221e1 1801440602567475E1",
        "12345678.5 1.23456789 123.45678901 -0.00000001 99999999.99999999",
    };
    // Plain numbers around each case, so that it is met both at the end of
    // the file and in the middle of a long stream.
    std::string lead;
    for (int i = 0; i < 300; ++i)
        lead += std::to_string(i * 7 - 1000) + "." + std::to_string(i % 10) + (i % 3 ? " " : "\n");
    for (const char* c : cases) {
        expectFloatsLikeFscanf(c, 12);
        expectFloatsLikeFscanf(lead + c + " " + lead, 620);
    }
    expectFloatsLikeFscanf(std::string("1 \0 2", 5), 3);
}

TEST(LoadFloatArray, MatchesFscanfOnRandomNumbers)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<uint32_t> bits;
    std::string content;
    const int count = 20000;
    char buf[64];
    for (int i = 0; i < count; ++i) {
        const uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f))
            f = 1.0f;
        switch (i % 4) {
        case 0: std::snprintf(buf, sizeof buf, "%f ", f); break;
        case 1: std::snprintf(buf, sizeof buf, "%.9g\n", f); break;
        case 2: std::snprintf(buf, sizeof buf, "%.17e\t", static_cast<double>(f) * 1.0000001); break;
        default: std::snprintf(buf, sizeof buf, "%.6f ", static_cast<double>(bits(rng) % 2000000) / 1000.0 - 1000.0); break;
        }
        content += buf;
    }
    expectFloatsLikeFscanf(content, count + 3);
}

// Tokens at the edges of what the reader converts straight from its buffer:
// mantissas of 9 to 20 digits, powers of ten where one double operation
// stops being exact, values whose nearest double is (or is not) halfway
// between two floats, exponents, and tokens that end in something that is
// not white space. Each case is met inside a long run of plain numbers, right
// after it, and at the very end of the file.
TEST(LoadFloatArray, MatchesFscanfAtTheEdgesOfTheFastPath)
{
    const char* cases[] = {
        // 9 to 20 significant digits, leading zeros counted or not
        "0.021276595 -0.021276595 +0.021276595 0.0212765957 0.45454547 -2.2407327 -0.0016785528",
        "123456789 1234567890 12345678901 123456789012345 1234567890123456 12345678901234567",
        "1234567890123456789 12345678901234567890 0.1234567890123456789 0.12345678901234567890",
        "1234567890.123456789 12345678.12345678 1234567812345678.5 1.2345678123456781",
        "0000000000000001.5 000000000000000001.5 0.0000000000000000001 0.00000000000000000001",
        // 20 digits: 18446744073709551617 wraps to 1 in 64 bits
        "1844674407.3709551617 18446744073709551617e-19 184467440737095516.17 1844674407370955161.7",
        "9007199254740991 9007199254740992 9007199254740993 9007199254740992.5 90071992547409921",
        "8388607.5 8388608.5 8388609.5 16777215.5 16777217 16777219 33554433 33554434 33554435",
        // the nearest double is halfway between two floats, the exact value is not
        "16777217.00000000001 16777216.99999999999 16777217.0000000000 1.00000005960464478",
        "1.0000000596046448 1.00000005960464477 0.500000029802322388 0.50000002980232239",
        "3.40282356779733661e38 3.4028235677973366e38 3.4028235677973367e38",
        // exactly halfway, written with a point (a product with a rounded 10^-k would miss these)
        "780675.65625 1038469.78125 905679.53125 884882.53125 877723.03125 16777217.0 16777219.00",
        "8388608.50 -8388609.5 0.000030517578125 1.52587890625e-5 33554433.0e-1 3355443.3",
        // powers of ten at the edge of exactness, and out of the normal range
        "1e22 1e23 1e-22 1e-23 9007199254740991e22 9007199254740991e-22 9007199254740993e-22",
        "4.5e22 45e21 1.5e-22 15e-23 123456789e-30 123456789e+30 1.6953209e-15 1.1945837e-17",
        "1e38 3.4028235e38 3.4028236e38 3.5e38 1e39 1.1754944e-38 1.1754942e-38 1e-39 1e-45 1e-46",
        "0.000000000000000000011754943 117549435e-46 1.4e-45 7e-46 -7e-46 1e-4000 1e4000 -1e9999",
        // exponents of every form, complete or not
        "1.5e3 1.5E+03 1.5e-03 1.e5 .5e1 -.5e-1 1e0 1e-0 1e0001 1e-0002 1e00001 1e000000000000000000001",
        "1e 2", "1e+ 2", "1e- 2", "1E", "1e+", "1e5x 2", "1e5.5 2", "1e++5", "1ee5", "1e-5e5",
        // tokens that do not end in white space, or are no plain number
        "1.5x 2", "0.021276595,1 2", "1.5.5 2", "12345678901234567.5.5 2", "-0.0212765957- 2", "+-1",
        "-0 +0 -0.0 -0e5 0e999999 -.0 0. -0.", "0x1.8p1 1", "nan 1", "infinity 1", ". 1", "- 1", "-. 1",
        "1\x01 2", "99999999999999999999999999999 1",
    };
    std::string lead;
    for (int i = 0; i < 200; ++i)
        lead += std::to_string(i * 13 - 1000) + "." + std::to_string(100000000 + i * 7919) + (i % 3 ? " " : "\n");
    for (const char* c : cases) {
        expectFloatsLikeFscanf(c, 30);
        expectFloatsLikeFscanf(lead + c + " 1.5\n" + lead, 440);
        expectFloatsLikeFscanf(lead + c, 240);
    }
}

// Pack-like "%.9g" text and random digit strings, bit for bit against fscanf.
TEST(LoadFloatArray, MatchesFscanfOnRandomShortestAndLongDigitStrings)
{
    std::mt19937 rng(2024);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> coordinate(-250.0f, 250.0f);
    std::uniform_int_distribution<int> denominator(1, 1000);
    const char* separators[] = {" ", "\n", "\t", "\r\n", "  "};
    std::string content;
    const int count = 60000;
    char buf[96];
    for (int i = 0; i < count; ++i) {
        float f;
        switch (i % 5) {
        case 0: {
            const uint32_t b = bits(rng);
            std::memcpy(&f, &b, sizeof f);
            if (!std::isfinite(f))
                f = -0.0f;
            break;
        }
        case 1: f = coordinate(rng); break;
        case 2: {
            const int d = denominator(rng);
            f = static_cast<float>(std::uniform_int_distribution<int>(0, d)(rng)) / static_cast<float>(d);
            break;
        }
        default: f = 0; break;
        }
        if (i % 5 < 3) {
            std::snprintf(buf, sizeof buf, i % 2 ? "%.9g" : "%.8g", static_cast<double>(f));
        } else {
            // 1 to 20 random digits, a point somewhere (or none), an exponent sometimes.
            std::string token = (bits(rng) % 2) ? "-" : "";
            const int digits = 1 + static_cast<int>(bits(rng) % 20);
            const int point = static_cast<int>(bits(rng) % (digits + 2)) - 1;
            for (int k = 0; k < digits; ++k) {
                if (k == point)
                    token += '.';
                token += static_cast<char>('0' + bits(rng) % 10);
            }
            if (bits(rng) % 3 == 0)
                token += "e" + std::to_string(static_cast<int>(bits(rng) % 61) - 30);
            std::snprintf(buf, sizeof buf, "%s", token.c_str());
        }
        content += buf;
        content += separators[bits(rng) % 5];
    }
    expectFloatsLikeFscanf(content, count + 3);
}

TEST(LoadFloatArray, NumbersAcrossReadBlocksAndLongTokens)
{
    // Long tokens and numbers that straddle the reader's block boundaries.
    std::string content;
    for (int i = 0; i < 40000; ++i)
        content += std::to_string(i) + ".25 ";
    content += std::string(200000, '0') + "1.5 " + "0." + std::string(100000, '0') + "1e100000 7";
    expectFloatsLikeFscanf(content, 40004);
}

TEST(LoadIntArray, ReadsTwoTriangles)
{
    TempFile file("0 1 2\n2 1 3\n");
    int* v = loadIntArray(file.path().c_str(), 6);
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    delete[] v;
}

TEST(LoadIntArray, MatchesFscanfOnTrickyInput)
{
    const char* cases[] = {
        "1 2 3", "-1 +2 -0 007", "1.5 2", "0x10 3", "- 1", "+ 1", "-", "--1", "1-2",
        "2147483647 2147483648 -2147483648 -2147483649 4294967296 4294967297",
        "9223372036854775807 9223372036854775808 -9223372036854775808 -9223372036854775809",
        "99999999999999999999999 -99999999999999999999999", "x 1", "1e3 4", "\v1\f2\r3", "12abc 4",
    };
    std::string lead;
    for (int i = 0; i < 300; ++i)
        lead += std::to_string(i * 7919 - 1000000) + (i % 3 ? " " : "\n");
    for (const char* c : cases) {
        expectIntsLikeFscanf(c, 8);
        expectIntsLikeFscanf(lead + c + " 5\n" + lead, 620);
        expectIntsLikeFscanf(lead + c, 310);
    }
    // Digit runs of every length from 1 to 20, signed and not.
    std::string runs;
    for (int n = 1; n <= 20; ++n)
        for (const char* sign : {"", "-", "+"})
            runs += sign + std::string("98765432109876543210").substr(0, n) + " ";
    expectIntsLikeFscanf(runs, 61);
    expectIntsLikeFscanf(lead + runs + lead, 661);
}

TEST(DataFileReaders, ZeroCountStillNeedsTheFile)
{
    TempFile file("1 2 3");
    float* f = loadFloatArray(file.path().c_str(), 0);
    EXPECT_NE(f, nullptr);
    delete[] f;
    int* i = loadIntArray(file.path().c_str(), 0);
    EXPECT_NE(i, nullptr);
    delete[] i;
}

std::string messageOf(void (*call)())
{
    try {
        call();
    } catch (Exception* e) {
        std::string text = e->getMessage();
        delete e;
        return text;
    }
    return "no exception";
}

TEST(DataFileReaders, FailuresThrowExceptionPointers)
{
    EXPECT_EQ(messageOf([] { loadFloatArray(nullptr, 3); }), "NULL filename, something is very wrong");
    EXPECT_EQ(messageOf([] { loadIntArray(nullptr, 3); }), "NULL filename, something is very wrong");
    EXPECT_EQ(messageOf([] { loadFloatArray("no\\such\\dir\\_x_vertices.dat", 3); }),
              "can not open float array file");
    EXPECT_EQ(messageOf([] { loadIntArray("no/such/dir/_x_faces.dat", 3); }), "can not open int array file");
    EXPECT_EQ(messageOf([] { loadFloatArray("no\\such\\file.dat", 0); }), "can not open float array file");

    TempFile file("1 2 3");
    EXPECT_THROW(loadFloatArray(file.path().c_str(), -1), std::bad_alloc);
    EXPECT_THROW(loadIntArray(file.path().c_str(), -5), std::bad_alloc);
}

TEST(DataFileReaders, BackslashPathsOpen)
{
    fs::path dir = fs::temp_directory_path() / ("data_file_test_dir_" + std::to_string(::getpid()));
    fs::create_directories(dir / "s1");
    {
        FILE* f = std::fopen((dir / "s1" / "_Cube_vertices.dat").c_str(), "w");
        std::fputs("4 5 6", f);
        std::fclose(f);
    }
    const std::string path = dir.string() + "\\s1\\_Cube_vertices.dat";
    float* v = loadFloatArray(path.c_str(), 3);
    EXPECT_EQ(v[2], 6.0f);
    delete[] v;
    fs::remove_all(dir);
}

// A file that does not open is named on stderr with the reason, before the message is thrown; a
// file with fewer numbers than asked gets one warning however often it is read.
TEST(DataFileReaders, StderrNamesTheFileThatFailedOrFellShort)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageOf([] { loadFloatArray("no\\such\\_Sphere.001", 3); }), "can not open float array file");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no\\such\\_Sphere.001: No such file or directory\n");

    // A directory in place of the file fails as a file that does not open, and is said to be one.
    const fs::path dir = fs::temp_directory_path() / ("data_file_test_isdir_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    static std::string dir_path;
    dir_path = dir.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageOf([] { loadFloatArray(dir_path.c_str(), 3); }), "can not open float array file");
    EXPECT_EQ(messageOf([] { loadIntArray(dir_path.c_str(), 3); }), "can not open int array file");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              dir_path + ": Is a directory\n" + dir_path + ": Is a directory\n");
    fs::remove_all(dir);

    TempFile full("1 2 3");
    TempFile short_file("1 2");
    TempFile garbled("7 x 9");
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        delete[] loadFloatArray(full.path().c_str(), 3);
        delete[] loadFloatArray(short_file.path().c_str(), 3);
        delete[] loadIntArray(garbled.path().c_str(), 3);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "warning: " + short_file.path() + ": fewer numbers than the 3 asked for; the missing ones are 0\n" +
                  "warning: " + garbled.path() + ": fewer numbers than the 3 asked for; the missing ones are 0\n");
}

}  // namespace
