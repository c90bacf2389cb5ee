// libFuzzer target: any bytes through the catalogue reader and checker, and
// back through the writer. Must never crash; a document that reads must read
// the same after writing, and a document the compact path takes must read
// the same through the general JSON reader.

#include "game/board/LevelCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto fast = LevelCatalogue::parseCompact(text)) {
        auto json = LevelCatalogue::parseJson(text, &why);
        if (!json || *fast != *json) std::abort();
    }
    auto cat = LevelCatalogue::parse(text, &why);
    if (!cat) return 0;
    (void)checkCatalogue(*cat);
    for (const auto& g : cat->groups)
        for (const auto& lv : g.levels) (void)checkLevel(lv);
    auto again = LevelCatalogue::parse(cat->write(), &why);
    if (!again || *again != *cat) std::abort();
    return 0;
}
