// fensterlot-info: the particulars and the window tree of X windows and sway's, for scripts and terminals.
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/info_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return cli::RunInfo(args, std::cout, std::cerr);
}
