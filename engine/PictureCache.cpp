#include "engine/PictureCache.h"

#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Bumped whenever the layout or the rasteriser's output changes.
constexpr std::array<char, 8> kMagic = {'G', 'L', 'B', 'P', 'X', '0', '0', '4'};
constexpr int kMaxSide = 8192;

struct Header {
    std::array<char, 8> magic{};
    uint32_t width = 0, height = 0;
    uint64_t contentHash = 0;
    uint64_t pixelSum = 0;
    uint32_t nameLength = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(Header) == 40);

// FNV-1a over the pixels two at a time (as 64-bit words) in eight
// interleaved lanes, so eight chains of multiplies are in flight; folded
// together at the end. A 1100 x 1940 picture in 0.8 ms (3.4 ms one pixel a
// step in four lanes, as files of version 002 were summed).
uint64_t pixelSum(const std::vector<uint32_t>& px) {
    constexpr size_t kLanes = 8;
    uint64_t h[kLanes] = {1469598103934665603ull, 1, 2, 3, 4, 5, 6, 7};
    const uint32_t* p = px.data();
    const size_t words = px.size() / 2;
    size_t i = 0;
    for (; i + kLanes <= words; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k) {
            uint64_t w;
            std::memcpy(&w, p + 2 * (i + k), sizeof w);
            h[k] = (h[k] ^ w) * 1099511628211ull;
        }
    for (size_t j = 2 * i; j < px.size(); ++j) h[0] = (h[0] ^ p[j]) * 1099511628211ull;
    uint64_t sum = 0;
    for (uint64_t lane : h) sum = sum * 31 + lane;
    return sum;
}

// The pixels are kept run-length coded, as 32-bit words: a word with the
// top bit set is a run (that many copies of the next word), any other is a
// count of plain pixels that follow. The game's pictures are mostly flat
// colour and gradients along one side (a screen's background shrinks from
// 12 MB to a few hundred KB), and the web build reads them back from the
// browser's storage, whose time goes with the bytes.
constexpr uint32_t kRun = 0x80000000u;
constexpr size_t kMinRun = 3;

std::vector<uint32_t> encode(const std::vector<uint32_t>& px) {
    std::vector<uint32_t> out;
    out.reserve(px.size() / 4 + 16);
    size_t literal = 0;  // start of the plain pixels not written yet
    const auto flushLiteral = [&](size_t end) {
        if (end > literal) {
            out.push_back(static_cast<uint32_t>(end - literal));
            out.insert(out.end(), px.begin() + static_cast<std::ptrdiff_t>(literal), px.begin() + static_cast<std::ptrdiff_t>(end));
        }
    };
    for (size_t i = 0; i < px.size();) {
        size_t j = i + 1;
        while (j < px.size() && px[j] == px[i] && j - i < kRun - 1) ++j;
        if (j - i >= kMinRun) {
            flushLiteral(i);
            out.push_back(kRun | static_cast<uint32_t>(j - i));
            out.push_back(px[i]);
            literal = j;
        }
        i = j;
    }
    flushLiteral(px.size());
    return out;
}

// False unless the words make exactly out.size() pixels.
bool decode(const std::vector<uint32_t>& words, std::vector<uint32_t>& out) {
    size_t o = 0;
    for (size_t w = 0; w < words.size();) {
        const uint32_t tag = words[w++];
        const size_t n = tag & ~kRun;
        if (n == 0 || n > out.size() - o) return false;
        if (tag & kRun) {
            if (w >= words.size()) return false;
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), n, words[w++]);
        } else {
            if (n > words.size() - w) return false;
            std::copy_n(words.begin() + static_cast<std::ptrdiff_t>(w), n, out.begin() + static_cast<std::ptrdiff_t>(o));
            w += n;
        }
        o += n;
    }
    return o == out.size();
}

fs::path fromEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}
} // namespace

uint64_t PictureCache::hash(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

fs::path PictureCache::defaultFolder() {
    if (fs::path p = fromEnv("XDG_CACHE_HOME"); !p.empty()) return p / "glimbrook" / "pictures";
    if (fs::path p = fromEnv("HOME"); !p.empty()) return p / ".cache" / "glimbrook" / "pictures";
    return {};
}

void PictureCache::useFolder(fs::path dir, uintmax_t maxBytes) {
    dir_ = std::move(dir);
    writable_ = false;
    if (dir_.empty()) return;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_, ec) || ::access(dir_.c_str(), W_OK) != 0) {
        Log::debug("picture cache " + dir_.string() + " cannot be written: pictures are rasterised each run");
        return;
    }
    writable_ = true;
    trim(maxBytes);
}

void PictureCache::trim(uintmax_t maxBytes) const {
    // A picture read is touched (see load), so the oldest files are the
    // ones used longest ago.
    struct Entry {
        fs::file_time_type time;
        uintmax_t size;
        fs::path path;
    };
    std::vector<Entry> files;
    uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".px" || !it->is_regular_file(ec)) continue;
        const uintmax_t size = it->file_size(ec);
        const auto time = it->last_write_time(ec);
        if (ec) continue;
        files.push_back({time, size, it->path()});
        total += size;
    }
    if (total <= maxBytes) return;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& f : files) {
        if (total <= maxBytes) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

fs::path PictureCache::fileFor(const Key& key) const {
    std::string safe;
    for (char c : key.name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return dir_ / (safe + "-" + std::to_string(key.width) + "x" + std::to_string(key.height) + ".px");
}

platform::Pixels PictureCache::load(const Key& key) const {
    if (dir_.empty() || key.width <= 0 || key.height <= 0 || key.width > kMaxSide || key.height > kMaxSide) return {};
    std::ifstream in(fileFor(key), std::ios::binary);
    if (!in) return {};
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return {};
    if (h.magic != kMagic || h.width != static_cast<uint32_t>(key.width) || h.height != static_cast<uint32_t>(key.height) ||
        h.contentHash != key.contentHash || h.nameLength != key.name.size())
        return {};
    std::string name(h.nameLength, '\0');
    if (!in.read(name.data(), static_cast<std::streamsize>(name.size())) || name != key.name) return {};
    platform::Pixels px;
    px.width = key.width;
    px.height = key.height;
    px.argb.resize(static_cast<size_t>(px.width) * static_cast<size_t>(px.height));
    // The rest of the file is the coded pixels: whole words, at most one
    // tag a pixel more than plain pixels would take.
    const auto start = in.tellg();
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (start < 0 || end < start) return {};
    const auto bytes = static_cast<size_t>(end - start);
    if (bytes % 4 != 0 || bytes / 4 > 2 * px.argb.size()) return {};
    std::vector<uint32_t> words(bytes / 4);
    in.seekg(start);
    if (!in.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(bytes))) return {};
    // The pixels as written.
    if (!decode(words, px.argb) || pixelSum(px.argb) != h.pixelSum) return {};
    std::error_code ec;
    if (touchOnLoad_) fs::last_write_time(fileFor(key), fs::file_time_type::clock::now(), ec);  // used now: kept longest
    return px;
}

bool PictureCache::store(const Key& key, const platform::Pixels& px) {
    if (!writable_ || !px || px.width != key.width || px.height != key.height ||
        px.argb.size() != static_cast<size_t>(px.width) * static_cast<size_t>(px.height))
        return false;
    Header h;
    h.magic = kMagic;
    h.width = static_cast<uint32_t>(px.width);
    h.height = static_cast<uint32_t>(px.height);
    h.contentHash = key.contentHash;
    h.pixelSum = pixelSum(px.argb);
    h.nameLength = static_cast<uint32_t>(key.name.size());
    // Written aside and renamed over the old file, so a reader never sees
    // half a file (two runs at once each write their own).
    const fs::path file = fileFor(key);
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(key.name.data(), static_cast<std::streamsize>(key.name.size()));
        const std::vector<uint32_t> coded = encode(px.argb);
        out.write(reinterpret_cast<const char*>(coded.data()), static_cast<std::streamsize>(coded.size() * 4));
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(tmp, ec);
            Log::debug("picture cache: " + file.string() + " could not be written; no more pictures are kept this run");
            writable_ = false;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    if (onStore_) onStore_();
    return true;
}

} // namespace engine
