#pragma once
#include <string>

namespace content {

// Synthesizes the soundtrack (kMusicSeconds long) and writes it as MP3.
bool writeMusic(const std::string& path);

}  // namespace content
