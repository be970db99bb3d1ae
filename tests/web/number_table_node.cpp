// The WebAssembly side of the comparison: the same table, for node.
#include <emscripten/bind.h>

#include "number_table.h"

namespace {

std::string StepAfterDropsJs(const std::string& k0, const std::string& dt, const std::string& drops) {
    std::vector<std::string> words;
    std::string word;
    // The added space flushes the last word, and empty words are skipped, so "+ 10  20" gives "+",
    // "10", "20".
    for (char c : drops + ' ') {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return StepAfterDrops(k0, dt, words);
}

// A double holds every whole number exactly only up to 2^53, so just the low 32 bits of the check
// value are returned; the native bench prints all 64.
double RunStepsJs(double steps) { return static_cast<double>(RunSteps(static_cast<long long>(steps)) & 0xFFFFFFFF); }

}  // namespace

EMSCRIPTEN_BINDINGS(number_table) {
    emscripten::function("numberTable", &NumberTable);
    emscripten::function("stepAfterDrops", &StepAfterDropsJs);
    emscripten::function("runSteps", &RunStepsJs);
}
