// ReadListFile over arbitrary bytes. When a read succeeds and its tables are
// ones the writer can express (slots in use first, no item in use without a
// code), writing them and reading the file back must give the same tables.
// The corpus holds a list with a properties section, so that the section's
// reader is reached from the first run.

#include <cstddef>
#include <cstdint>

#include "EngineContext.h"
#include "FuzzInputFile.h"
#include "ListFile.h"

namespace {

using namespace scrubwell;

class QuietSink : public StatusSink {
public:
    void AppendStatus(std::string_view) override {}
};

// The writer stops at the first item without a code; everything from there
// on must be empty for the file to hold the whole table.
bool WriterKeepsAll(const ItemTable& items) {
    size_t slot = 0;
    while (slot < items.size() && !items[slot].Code.empty()) ++slot;
    for (; slot < items.size(); ++slot) {
        if (!(items[slot] == FilterItem{})) return false;
    }
    return true;
}

// The same for rectangles and properties, which end at the first one
// without a name.
template <typename Table>
bool WriterKeepsAll(const Table& table) {
    size_t slot = 0;
    while (slot < table.size() && !table[slot].Name.empty()) ++slot;
    for (; slot < table.size(); ++slot) {
        if (!(table[slot] == typename Table::value_type{})) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scrubwell::fuzzing::FuzzInputFile input("scrubwell-fuzz-list");
    static const scrubwell::fuzzing::FuzzInputFile copy("scrubwell-fuzz-list-copy");
    input.Write(data, size);

    EngineContext engine;
    QuietSink sink;
    RectangleTable rectangles;
    ItemTable items;
    PropertyTable properties;
    Status read = ReadListFile(input.Path(), rectangles, items, properties, engine.ReadHandler, sink);
    if (engine.Files.IsOpen(1)) __builtin_trap();  // closed on success and on failure
    if (read) return 0;
    if (!WriterKeepsAll(items) || !WriterKeepsAll(rectangles) || !WriterKeepsAll(properties)) return 0;

    if (WriteListFile(copy.Path(), rectangles, items, properties, engine.WriteHandler, sink)) __builtin_trap();
    RectangleTable rectanglesAgain;
    ItemTable itemsAgain;
    PropertyTable propertiesAgain;
    if (ReadListFile(copy.Path(), rectanglesAgain, itemsAgain, propertiesAgain, engine.ReadHandler, sink)) {
        __builtin_trap();
    }
    if (rectanglesAgain != rectangles || itemsAgain != items || propertiesAgain != properties) __builtin_trap();
    return 0;
}
