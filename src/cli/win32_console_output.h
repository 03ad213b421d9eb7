// The standard output and error of a Win32 console program: UTF-8 bytes, unchanged.
#pragma once

namespace cli {

// While it lives, the C runtime passes the bytes written to stdout and stderr on unchanged (no
// "\n" turned into "\r\n" on the way into a pipe or a file), and a console that shows them reads
// them as UTF-8. The console's code page is given back at the end.
class Utf8ConsoleOutput {
public:
    Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;
    ~Utf8ConsoleOutput();

private:
    unsigned previousCodePage_ = 0;  // 0: the code page was left alone (no console)
};

}  // namespace cli
