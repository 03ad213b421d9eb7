// Makes a tree of N windows on the X server for the benchmarks, prints the top window's id, and
// keeps them until its standard input closes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_tree.h"

// usage: bench_windows COUNT [FANOUT [mapped]]
// The tree of bench/window_tree.h: COUNT windows, the top one included, FANOUT (10) children
// each; with "mapped" the top window is shown too.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_windows COUNT [FANOUT [mapped]]\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const long fanout = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10;
    const bool mapped = argc > 3 && std::string(argv[3]) == "mapped";
    if (count < 1 || fanout < 1) return 2;
    const bench::WindowTree tree(nullptr, count, fanout, mapped);
    if (!tree.Ok()) return 1;
    std::printf("0x%x\n", tree.Top());
    std::fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
