// UTF-16 as Windows gives and takes texts, and our UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace winops::win32 {

// An unpaired surrogate becomes U+FFFD; so does an ill-formed part of UTF-8 the other way.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace winops::win32
