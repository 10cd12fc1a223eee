#pragma once
#include <string>

#include "content/gen/manifest.h"

namespace content {

// Draws the picture its name asks for and writes it under root in the format the
// manifest gives (PNG, JPEG or an uncompressed 32-bit DDS).
bool writeImage(const ImageFile& img, const std::string& root, std::string& error);

}  // namespace content
