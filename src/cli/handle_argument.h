// Reading a window handle given on the command line: decimal as the windows show it, or 0x hex.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "cli/program_call.h"
#include "winops/records.h"

namespace cli {

// " 4660", "4660" and "-200" are read as the windows' handle texts are; "0x1234" and "0X1234" as a
// hexadecimal 32-bit value, where 0x80000000 and above stand for the negative handles, as a handle
// is held signed. Anything else, or a number outside the 32 bits, is no handle.
std::optional<winops::Hwnd> ParseHandleArgument(std::string_view text);

// The same, or the wrong call that every program makes of an argument that is no handle.
std::variant<winops::Hwnd, UsageError> ReadHandleArgument(std::string_view text);

}  // namespace cli
