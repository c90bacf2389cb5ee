#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

std::optional<FileId> fileId(const fs::path& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

std::optional<std::string> notARegularFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st) || fs::is_regular_file(st)) return std::nullopt;
    std::string kind;
    switch (st.type()) {
    case fs::file_type::directory: kind = "a folder"; break;
    case fs::file_type::fifo: kind = "a FIFO (named pipe)"; break;
    case fs::file_type::character: kind = "a character device"; break;
    case fs::file_type::block: kind = "a block device"; break;
    case fs::file_type::socket: kind = "a socket"; break;
    default: kind = "not a regular file"; break;
    }
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        kind = "a link to " + (ec ? std::string("something") : target.string()) + ", " + kind;
    }
    return kind;
}

namespace {

bool writeAll(int fd, const std::vector<uint8_t>& bytes, std::string& why) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool writeFileReplacing(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& why) {
    if (notARegularFile(path)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        bool ok = writeAll(fd, bytes, why);
        if (::close(fd) != 0 && ok) why = std::strerror(errno), ok = false;
        return ok;
    }
    fs::path tmp = path;
    tmp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes, why);
    if (::close(fd) != 0 && ok) why = std::strerror(errno), ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) why = std::strerror(errno), ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

FolderLock::~FolderLock() { unlock(); }

FolderLock::Result FolderLock::lock(const fs::path& folder, const std::string& name, std::string& why) {
    unlock();
    const fs::path p = folder / name;
    // Not a FIFO or a device: opening one could block or write into it.
    if (auto odd = notARegularFile(p)) {
        why = p.string() + " is " + *odd;
        return Result::Failed;
    }
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        why = "cannot open " + p.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buf[32] = {};
        // The holder writes its id just after it locks: a moment's wait for it.
        ssize_t n = 0;
        for (int tries = 0; err == EWOULDBLOCK && tries < 20 && (n = ::pread(fd, buf, sizeof buf - 1, 0)) <= 0; ++tries) ::usleep(5000);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            why = pid.empty() ? "held by another process" : "held by process " + pid;
            return Result::HeldElsewhere;
        }
        why = "cannot lock " + p.string() + ": " + std::strerror(err);
        return Result::Failed;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    path_ = p;
    return Result::Locked;
}

void FolderLock::unlock() {
    if (fd_ < 0) return;
    // The file stays: removed while another process had just opened it,
    // that process and a third could each lock a file of that name.
    ::close(fd_);
    fd_ = -1;
}

bool FolderLock::stillInPlace() const {
    if (fd_ < 0) return false;
    struct stat mine{};
    if (::fstat(fd_, &mine) != 0) return false;
    const auto now = fileId(path_);
    return now && *now == FileId{static_cast<unsigned long long>(mine.st_dev), static_cast<unsigned long long>(mine.st_ino)};
}

} // namespace platform
