#pragma once
// File names in the program use either separator ("data\s1\x.dat", "data/rysunek_ural.png").
// Every file the program opens goes through here.
#include <cstdio>
#include <string>

// The name with both '\\' and '/' turned into this file system's separator.
std::string nativePath(const char* path);

// fopen on the native name; a "t" (text) in the mode is accepted and means nothing here.
FILE* openFile(const char* path, const char* mode);
