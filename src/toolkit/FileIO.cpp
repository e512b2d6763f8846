#include "toolkit/FileIO.h"

#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"
#include "toolkit/UserFilePlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>

namespace {

TWriteFault& Fault() {
    static TWriteFault fault;
    return fault;
}

bool Fails(TWriteStep step) { return Fault() && Fault()(step); }

// More links in a row than this are a loop, as the system counts them.
constexpr int kMaxLinks = 40;

// Whether a link is followed, as the system's own guard for shared folders
// (fs.protected_symlinks) has it: in a folder that has its sticky bit and that
// every user may write, only a link of this user's or of the folder's owner.
// A link planted there by another user would make a save replace, or a load
// read, a file this user never named.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
    std::string folder = ExtractFilePath(link);
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
    bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == info.st_uid;
}

// The file a chain of links ends at, or the name itself, with its state.
// False when something other than a regular file stands there, or when a link
// on the way may not be followed.
bool LinkTarget(const std::string& fileName, std::string& target, struct stat& st, bool& exists) {
    target = fileName;
    for (int links = 0; links <= kMaxLinks; ++links) {
        if (::lstat(target.c_str(), &st) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return S_ISREG(st.st_mode);
        }
        if (!MayFollowLink(target, st)) return false;
        std::string link(PATH_MAX, '\0');
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
        link.resize(static_cast<size_t>(n));
        target = link[0] == '/' ? link : ExtractFilePath(target) + link;
    }
    return false;
}

std::string RandomSuffix() {
    static std::mt19937 random(std::random_device{}());
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(6, 'x');
    for (char& c : s) c = kLetters[random() % (sizeof kLetters - 1)];
    return s;
}

// The temporary file of one save; what it leaves behind when the save fails is nothing.
class TTemporaryFile {
public:
    ~TTemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) ::unlink(name_.c_str());
    }

    // Without a name where the file system allows it, so that a process that
    // dies before the rename leaves nothing.
    bool Open(const std::string& target, mode_t mode) {
        std::string folder = ExtractFilePath(target);
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) return true;
        for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
            std::string name = target + "." + RandomSuffix();
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0) name_ = name;
            else if (errno != EEXIST) return false;
        }
        return fd_ >= 0;
    }

    int Fd() const { return fd_; }

    bool WriteAll(const uint8_t* data, size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    // Gives an unnamed file a name beside the target, then closes it; a close
    // that fails (a file system that reports a lost write only then) fails the save.
    bool NameAndClose(const std::string& target) {
        if (name_.empty()) {
            std::string self = "/proc/self/fd/" + std::to_string(fd_);
            for (int tries = 0; tries < 100 && name_.empty(); ++tries) {
                std::string name = target + "." + RandomSuffix();
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) name_ = name;
                else if (errno != EEXIST) return false;
            }
            if (name_.empty()) return false;
        }
        int fd = fd_;
        fd_ = -1;
        bool failing = Fails(TWriteStep::Close);
        return ::close(fd) == 0 && !failing;
    }

    bool RenameOver(const std::string& target) {
        if (::rename(name_.c_str(), target.c_str()) != 0) return false;
        name_.clear();
        return true;
    }

private:
    int fd_ = -1;
    std::string name_;
};

// The rename lasts once the folder's entry is on the disk too. The new file
// is in place and whole by then, so a failure here is not the save's.
void SyncFolder(const std::string& target) {
    std::string folder = ExtractFilePath(target);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void SetWriteFault(TWriteFault fault) { Fault() = std::move(fault); }

void WriteFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    auto failed = [&] { return EFCreateError(Format(msg::CreateError, {SystemToBig5(fileName)})); };
    if (!MakeFoldersFor(fileName)) throw failed();
    std::string target;
    struct stat st {};
    bool exists = false;
    // A device, a pipe, a socket or a folder is never replaced by a file.
    if (!LinkTarget(fileName, target, st, exists)) throw failed();
    if (exists && ::access(target.c_str(), W_OK) != 0) throw failed();

    TTemporaryFile file;
    if (Fails(TWriteStep::Open) || !file.Open(target, 0666)) throw failed();
    // The new file keeps the old one's permissions; a new one gets the umask's.
    if (exists) ::fchmod(file.Fd(), st.st_mode & 07777);
    if (Fails(TWriteStep::Write) || !file.WriteAll(bytes.data(), bytes.size())) throw failed();
    // Until the bytes are on the disk the old file must stay: a sync that
    // fails (EIO, ENOSPC) may have lost them.
    if (Fails(TWriteStep::Sync) || ::fdatasync(file.Fd()) != 0) throw failed();
    if (!file.NameAndClose(target)) throw failed();
    if (Fails(TWriteStep::Rename) || !file.RenameOver(target)) throw failed();
    SyncFolder(target);
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, size_t maxSize) {
    auto failed = [&] { return EFOpenError(Format(msg::OpenError, {SystemToBig5(fileName)})); };
    // Links are followed by the rule a save keeps, up to the file they end at,
    // which is opened without following one more: a link put there since is refused.
    std::string target;
    struct stat linked {};
    bool exists = false;
    if (!FoldersAreUsersOwn(fileName) || !LinkTarget(fileName, target, linked, exists) || !exists) throw failed();
    // Opened first and looked at afterwards: a check before the open would
    // race with a file swapped for a pipe, on whose open the program would wait.
    int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw failed();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw failed();
    if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxSize) throw EFileTooLarge();

    // A file may report less than it holds (those of /proc report 0), or grow
    // meanwhile: it is read to its end, but never past maxSize.
    std::vector<uint8_t> bytes;
    bytes.reserve(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
    uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw failed();
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxSize) throw EFileTooLarge();
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}
