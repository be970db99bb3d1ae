// The native side of the comparison with the WebAssembly module:
//   number_table                     the whole table (number_table.h)
//   number_table step K0 DT [KIND X Y]…  the sheet after drops and one tick
//   number_table bench STEPS         ns per step of eight particles
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "number_table.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what.empty()) {
        std::cout << NumberTable();
        return 0;
    }
    if (what == "step" && argc >= 4) {
        std::cout << StepAfterDrops(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
        return 0;
    }
    if (what == "bench" && argc == 3) {
        const long long steps = std::atoll(argv[2]);
        const auto start = std::chrono::steady_clock::now();
        const unsigned long long check = RunSteps(steps);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        std::printf("%.1f %llu\n", took.count() / double(steps), check);
        return 0;
    }
    std::cerr << "usage: number_table [step K0 DT [KIND X Y]... | bench STEPS]\n";
    return 2;
}
