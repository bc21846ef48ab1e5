#pragma once
// Generated world files for runs from the window, and what a run must write
// for them: the preamble, one empty line, every kept object with one empty
// line after it, and "[EOF]" when the run reached it.

#include <functional>
#include <string>
#include <vector>

namespace scrubwell::gui::window_tests {

struct GeneratedWorld {
    std::string Preamble = "// generated world\r\nVERSION=1\r\n";
    std::vector<std::string> Codes;   // the item code of each object
    std::vector<std::string> Blocks;  // each object's lines, CR LF ended

    std::string Input() const {
        std::string text = Preamble + "\r\n";
        for (const std::string& block : Blocks) text += block + "\r\n";
        return text + "[EOF]\r\n";
    }

    // The output of a run that decided the first 'decided' objects with
    // 'removed' (by object index) and, when 'reachedEnd', went on to "[EOF]".
    std::string Output(size_t decided, const std::function<bool(size_t)>& removed, bool reachedEnd) const {
        std::string text = Preamble + "\r\n";
        for (size_t i = 0; i < decided; ++i) {
            if (!removed(i)) text += Blocks[i] + "\r\n";
        }
        return reachedEnd ? text + "[EOF]\r\n" : text;
    }
};

// Objects whose codes cycle through 'codes', each with a serial and a position.
inline GeneratedWorld MakeWorld(size_t objects, const std::vector<std::string>& codes) {
    GeneratedWorld world;
    for (size_t i = 0; i < objects; ++i) {
        const std::string& code = codes[i % codes.size()];
        world.Codes.push_back(code);
        world.Blocks.push_back("[WORLDITEM " + code + "]\r\nSERIAL=" + std::to_string(1000000 + i) + "\r\nP=" +
                               std::to_string(100 + i % 700) + "," + std::to_string(200 + i % 500) + ",0\r\n");
    }
    return world;
}

}  // namespace scrubwell::gui::window_tests
