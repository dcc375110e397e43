#include "app/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& reason) {
    // O_NONBLOCK: opening a pipe with no writer returns at once instead of waiting for one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        reason = errno == ENOENT ? "no such file" : SystemReason(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        reason = SystemReason(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MiB";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        reason = tooLarge;
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = SystemReason(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        // The file may have grown since its size was read.
        if (text.size() > maxBytes) {
            reason = tooLarge;
            return std::nullopt;
        }
    }
    return text;
}

std::string DataFolderProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return "it is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "the folder cannot be made (" + ec.message() + ")";
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    // The one sure test of a place to save in is saving something there: permissions, a
    // read-only disk and file systems like /proc all answer it the same way.
    const fs::path probe = folder / (".horror-write-check-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Left by a run of the same process id that was killed before it removed it.
    if (fd < 0 && errno == EEXIST && ::unlink(probe.c_str()) == 0)
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "no file can be made in it (" + SystemReason(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

bool UsableRuntimeFolder(const char* value) {
    if (value == nullptr || value[0] != '/') return false;
    struct stat info {};
    return ::stat(value, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 0777) == 0700;
}

std::unique_ptr<ScratchFolder> ScratchFolder::Make(const std::string& prefix, std::string& reason) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        reason = "no temporary folder (" + ec.message() + ")";
        return nullptr;
    }
    // mkdtemp picks a name nobody has and makes it in one step, so no other process can slip
    // a folder or a link in first.
    std::string name = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
        reason = "cannot make a folder in " + base.string() + " (" + SystemReason(errno) + ")";
        return nullptr;
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(name));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace app
