// fensterlot-highlight's entry on Linux: the arguments as they come.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/highlight_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return tools::RunHighlightTool(args, std::cout, std::cerr);
}
