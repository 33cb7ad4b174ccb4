// Random CP932 byte strings for comparing the searches with plain walks over
// every character: lead bytes in runs and alone at the end, trail bytes
// that look like "\", "/" or letters, and ASCII runs longer than a word.
#pragma once

#include <random>
#include <string>

namespace vandrel::test {

// Whole characters, as a valid text holds them: "表" and "ソ" end in 0x5C,
// "亜" is two lead bytes, "ｱ" is a single byte above 0x7F.
inline const char* const kWholeChars[] = {
    "a", "Z", ".", "/", "\\", " ", "\x95\x5C", "\x83\x5C", "\x88\x9F", "\x82\xA0", "\x82\x61", "\xB1",
};
// Single bytes in any order: lead bytes (0x81-0x9F, 0xE0-0xFC) next to
// bytes that may or may not be their trail.
inline const unsigned char kBytes[] = {
    'a', 'z', 'A', '.', '/', '\\', ' ', '*', 0x40, 0x7E, 0x80, 0x81, 0x82, 0x83, 0x95, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD, 0xFF,
};

// An ASCII run of 0-20 bytes, then whole characters or loose bytes.
inline std::string RandomCp932(std::mt19937& random) {
  std::string s;
  const size_t ascii = random() % 21;
  for (size_t i = 0; i < ascii; ++i) s += "ab/\\.Z "[random() % 7];
  const bool whole = random() % 2 == 0;
  for (size_t i = random() % 9; i > 0; --i) {
    if (whole) {
      s += kWholeChars[random() % std::size(kWholeChars)];
    } else {
      s += static_cast<char>(kBytes[random() % std::size(kBytes)]);
    }
  }
  return s;
}

}  // namespace vandrel::test
