// The native side of the comparison with the WebAssembly module:
//   number_table                     the whole table (number_table.h)
//   number_table step K0 DT [KIND X Y]…  the sheet after drops and one tick
//   number_table ticks K0 DT N [KIND X Y]… [-- COL ROW TEXT]…
//                                    the same after drops, edits and N ticks
//   number_table scene K0 DT BEFORE N [KIND X Y]… [-- COL ROW TEXT]…
//                                    the same prepared, BEFORE ticks, the
//                                    scene saved (its text first), N ticks shown
//   number_table open FILE N         the scene in FILE (- for the standard
//                                    input) opened and N ticks shown
//   number_table bench STEPS         ns per step of eight particles
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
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
    if (what == "ticks" && argc >= 5) {
        const std::vector<std::string> rest(argv + 5, argv + argc);
        const auto edits = std::find(rest.begin(), rest.end(), "--");
        std::cout << TicksAfterEdits(argv[2], argv[3], std::atoi(argv[4]), std::vector<std::string>(rest.begin(), edits),
                                     std::vector<std::string>(edits == rest.end() ? edits : edits + 1, rest.end()));
        return 0;
    }
    if (what == "scene" && argc >= 6) {
        const std::vector<std::string> rest(argv + 6, argv + argc);
        const auto edits = std::find(rest.begin(), rest.end(), "--");
        try {
            std::cout << SceneSavedAndRun(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                                          std::vector<std::string>(rest.begin(), edits),
                                          std::vector<std::string>(edits == rest.end() ? edits : edits + 1, rest.end()));
        } catch (const std::exception& e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
        return 0;
    }
    if (what == "open" && argc == 4) {
        const std::string file = argv[2];
        std::ifstream in;
        if (file != "-") in.open(file, std::ios::binary);
        std::istream& from = file == "-" ? std::cin : in;
        const std::string scene((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
        if (!from.good() && !from.eof()) {
            std::cerr << file << ": cannot be read\n";
            return 1;
        }
        try {
            std::cout << SceneOpenedAndRun(scene, std::atoi(argv[3]));
        } catch (const std::exception& e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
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
    std::cerr << "usage: number_table [step K0 DT [KIND X Y]... | ticks K0 DT N [KIND X Y]... [-- COL ROW TEXT]... |\n"
                 "                     scene K0 DT BEFORE N [KIND X Y]... [-- COL ROW TEXT]... | open FILE N | bench STEPS]\n";
    return 2;
}
