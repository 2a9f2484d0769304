#pragma once
// One call per fuzz target: the library of the libFuzzer programs (tools/fuzz/fuzz_*.cpp)
// and of the test that replays saved inputs (tests/platform/data/test_fuzz_regressions.cpp).
// Each feeds one input to the code under test and checks what it promises: a result,
// or an error that says where the input is wrong. Anything else is a broken promise;
// the fuzzer aborts on it so that the input is saved.
#include <string>
#include <string_view>
#include <utility>

namespace sf::fuzz {

struct Outcome {
    bool kept = true;  // false: the code broke its promise for this input
    std::string what;  // what it did, for messages
};

inline Outcome Broken(std::string what) { return {false, std::move(what)}; }

// Silences the log: each input would otherwise print its data error.
void Quiet();

// The text as a scene file (built into a live scene and woken), then as a template
// file (loaded, and a copy instantiated and woken).
Outcome LoadSceneOrTemplate(std::string_view text);

// The bytes as progress.json: the store starts with the file's values when it is a
// whole progress file, and otherwise keeps the file aside, says so once, and starts
// with what it could read. Either way its next save is a whole file it reads back.
Outcome ReadProgressFile(std::string_view bytes);

// The text as a script: a Script whose lines are registered commands with an accepted
// number of arguments, or a ScriptError naming the line as it is in the text.
Outcome ParseScript(std::string_view text);

// For the fuzzer: a broken promise stops the run with the input saved.
void Enforce(const Outcome& o);

}  // namespace sf::fuzz
