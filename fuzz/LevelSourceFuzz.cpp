// libFuzzer target: any bytes as a level source document, through the reader,
// the converter and the level tool's checks (solutions replayed on the board
// rules). Must never crash. What reads must read the same after writing, convert
// the same either way, and give a catalogue that reads back the same; every
// car list that decodes encodes to the same text.

#include "game/progress/LevelSourceConverter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace LevelSourceConverter;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The strict base64 reader on the raw bytes: one encoding per byte string.
    if (auto bytes = decodeBase64(text)) check(encodeBase64(*bytes) == text);

    std::string why;
    auto source = readSource(text, &why);
    if (!source) {
        check(!why.empty());
        check(!convertText(text, &why));
        return 0;
    }
    for (const auto& p : source->packageTables.packages)
        for (const auto& lv : p.levelTables.levels)
            for (const auto& car : lv.level)
                if (auto bytes = decodeBase64(car)) check(encodeBase64(*bytes) == car);

    auto cat = convert(*source, &why);
    auto direct = convertText(text, &why);
    check(cat.has_value() == direct.has_value());
    if (cat) check(*cat == *direct);

    // Written out and read again, the source converts to the same catalogue.
    auto again = readSource(writeSource(*source), &why);
    check(again.has_value());
    auto catAgain = convert(*again, &why);
    check(cat.has_value() == catAgain.has_value());
    if (!cat) return 0;
    check(*cat == *catAgain);

    (void)checkCatalogue(*cat);
    (void)checkConversion(*source, *cat);
    auto written = LevelCatalogue::parse(cat->write(), &why);
    check(written.has_value() && *cat == *written);
    return 0;
}
