// Fuzzes making a process name whole from what /proc tells: a name, a program file and a command line, each as bytes; the whole name begins with the kernel's, and is a base name from the command line or the program file, or the kernel's name itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "winops/process_lookup.h"

namespace {

void Check(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
}

std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The next part of the input, up to a NUL or its end.
std::string_view Take(std::string_view& bytes) {
    const std::size_t end = bytes.find('\0');
    const std::string_view part = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    return part;
}

}  // namespace

// The input: the name (/proc/PID/comm), a NUL, the program file (/proc/PID/exe's target), a NUL,
// and the command line (/proc/PID/cmdline, its words ended by NULs).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view name = Take(bytes);
    const std::string_view program = Take(bytes);
    const std::string_view commandLine = bytes;
    const std::string whole = winops::FullProcessName(name, commandLine, program);

    Check(whole.starts_with(name), "the whole name begins with the kernel's");
    if (whole == name) return 0;
    Check(name.size() == 15, "only a name of 15 bytes, which the kernel may have cut, is made whole");
    const std::string_view firstWord = commandLine.substr(0, commandLine.find('\0'));
    Check(whole == BaseName(firstWord) || whole == BaseName(program),
          "the whole name is the base name of the first word or of the program file");
    Check(whole.find('/') == std::string::npos && whole.find('\0') == std::string::npos,
          "the whole name is one file name");
    if (BaseName(firstWord).size() > name.size() && BaseName(firstWord).starts_with(name))
        Check(whole == BaseName(firstWord), "the first word comes before the program file");
    return 0;
}
