// fensterlot-highlight's entry on Linux: the arguments as they come.
#include <string>
#include <vector>

#include "tools/highlight_tool.h"

int main(int argc, char** argv) { return tools::RunHighlightTool(std::vector<std::string>(argv + 1, argv + argc)); }
