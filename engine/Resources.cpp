#include "engine/Resources.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path g_testRoot;

fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}
} // namespace

std::optional<std::string> readTextFile(const fs::path& path, std::string* why) {
    auto failed = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    if (fs::is_directory(path, ec)) return failed("is a folder, not a file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(std::string("cannot be read: ") + (errno ? std::strerror(errno) : "cannot be opened"));
    // Read in one go at the size the file has (the catalogue is 2 MB); what
    // it grew by meanwhile, or a file whose size is unknown, is read on.
    std::string text;
    if (const auto size = fs::file_size(path, ec); !ec && size > 0) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.good() && in.peek() != std::char_traits<char>::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += rest.str();
    }
    if (in.bad()) return failed("cannot be read: the read failed");
    return text;
}

std::vector<fs::path> Resources::roots() {
    if (!g_testRoot.empty()) return {g_testRoot};
    std::vector<fs::path> out;
    if (const char* env = std::getenv("GLIMBROOK_ASSETS"); env && *env) out.emplace_back(env);
    if (fs::path dir = executableDir(); !dir.empty()) out.push_back(dir / "assets");
#ifdef GLIMBROOK_SOURCE_ASSETS
    out.emplace_back(GLIMBROOK_SOURCE_ASSETS);
#endif
    return out;
}

void Resources::setRootForTest(const fs::path& root) { g_testRoot = root; }

namespace {
std::vector<std::string>& comingFolders() {
    static std::vector<std::string> folders;
    return folders;
}
} // namespace

void Resources::setComing(std::string_view folder, bool coming) {
    auto& all = comingFolders();
    std::erase(all, folder);
    if (coming) all.emplace_back(folder);
}

bool Resources::coming(std::string_view relative) {
    for (const auto& folder : comingFolders())
        if (relative.starts_with(folder)) return true;
    return false;
}

fs::path Resources::findFile(std::string_view relative) {
    std::error_code ec;
    for (const auto& root : roots()) {
        fs::path p = root / fs::path(relative);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

fs::path Resources::findText(std::string_view name) {
    const std::string base = "Resources/" + std::string(name);
    for (const char* ext : {"", ".json", ".txt"}) {
        if (fs::path p = findFile(base + ext); !p.empty()) return p;
    }
    return {};
}

std::optional<std::string> Resources::loadText(std::string_view name) {
    fs::path p = findText(name);
    if (p.empty()) {
        Log::error("resource \"" + std::string(name) + "\" not found");
        return std::nullopt;
    }
    auto text = readTextFile(p);
    if (!text) Log::error("resource \"" + std::string(name) + "\" could not be read from " + p.string());
    return text;
}

} // namespace engine
