#pragma once
// Readers of the numeric data files: plain text of whitespace-separated
// numbers in the "C" format, no header. Each reader makes exactly count "%f" or
// "%d" conversions, number i into element i, with the results the C library's
// fscanf gives (where a conversion stops, what it consumes, the value), and
// tests none of them: an element without a number stays 0 (a file that stops
// short is warned about on stderr, once per file). A conversion that
// stops at text that is no number stops there again on every later call.
//
// The path may use '\\' or '/' as separators. The caller owns the returned
// array (new[]).
//
// Throws Exception* "NULL filename, something is very wrong" for a NULL path,
// "can not open float array file" / "can not open int array file" when the file
// does not open or is a directory (after a line "<path>: <reason>" on stderr), and std::bad_alloc
// when the array cannot be allocated (a negative count included).
float* loadFloatArray(const char* path, int count);
int* loadIntArray(const char* path, int count);
