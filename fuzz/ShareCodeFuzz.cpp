// libFuzzer target: any bytes as a share code. Must never crash; a code that
// reads gives a board that passes the catalogue's level check, and writing
// that board gives the same code back (a board has one code).

#include "game/board/LevelCatalogue.h"
#include "game/board/ShareCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto level = ShareCode::decode(ShareCode::codeOfLink(text), &why);
    if (!level) {
        if (why.empty() || why.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (checkLevel(*level)) std::abort();
    const auto again = ShareCode::encode(*level, &why);
    if (!again || *again != ShareCode::codeOfLink(text)) std::abort();
    return 0;
}
