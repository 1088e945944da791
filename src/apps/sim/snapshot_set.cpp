#include "apps/sim/snapshot_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/sim/sim_messages.h"
#include "backends/headless/output_file.h"
#include "backends/headless/part_files.h"

namespace fs = std::filesystem;

namespace {
const std::string Hidden = ".korval-sim-snaps.";

// The hidden folder's name beside a --snap folder named name: ".NAME.korval-sim-snaps.XXXXXX".
std::string BesideName(const std::string& name) {
    return "." + name + Hidden;
}

// The name of the snapshot numbered number.
std::string SnapshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", number);
    return name;
}

// NNNN.png, four digits or more: a snapshot's name.
bool IsSnapshotName(const std::string& name) {
    return name.size() >= 8 && name.ends_with(".png") &&
           name.find_first_not_of("0123456789") == name.size() - 4;
}

// Whether the folder holds snapshots and hidden folders of ours alone: swapping it whole then
// takes nothing else away.
bool OnlySnapshots(const std::string& folder) {
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        if (!IsSnapshotName(name) && !name.starts_with(Hidden)) return false;
    }
    return !failure;
}

// Removes the hidden folders of ours in folder whose names start with prefix and that no run
// holds locked.
void ClearUnheld(const std::string& folder, const std::string& prefix) {
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
        close(fd);
    }
}

// The folder's place in its parent, links resolved: false for the root or a mount point (one
// that cannot be renamed).
bool SwappablePlace(const std::string& snapDir, std::string& real, struct stat& info) {
    char resolved[PATH_MAX];
    if (realpath(snapDir.c_str(), resolved) == nullptr) return false;
    real = resolved;
    const fs::path path(real);
    struct stat parent {};
    return path.has_parent_path() && path != path.root_path() && stat(real.c_str(), &info) == 0 &&
           stat(path.parent_path().c_str(), &parent) == 0 && parent.st_dev == info.st_dev;
}
} // namespace

SnapshotSet::~SnapshotSet() {
    drop();
}

void SnapshotSet::ClearLeftovers(const std::string& snapDir) {
    ClearUnheld(snapDir, Hidden);
    char real[PATH_MAX];
    if (realpath(snapDir.c_str(), real) == nullptr) return;
    const fs::path path(real);
    if (path.has_parent_path() && path != path.root_path())
        ClearUnheld(path.parent_path().string(), BesideName(path.filename().string()));
}

bool SnapshotSet::start(const std::string& snapDir, std::string& error) {
    snapDir_ = snapDir;
    struct stat info {};
    const EndingSignalsHeld held;
    // Beside the folder, when swapping it whole keeps all it holds, its owner and group.
    if (SwappablePlace(snapDir, realDir_, info) && OnlySnapshots(realDir_) &&
        (geteuid() == 0 || geteuid() == info.st_uid)) {
        const fs::path real(realDir_);
        std::string beside =
            (real.parent_path() / (BesideName(real.filename().string()) + "XXXXXX")).string();
        if (mkdtemp(beside.data()) != nullptr) {
            folder_ = beside;
            beside_ = true;
        }
    }
    if (folder_.empty()) {
        std::string inside = snapDir + "/" + Hidden + "XXXXXX";
        if (mkdtemp(inside.data()) == nullptr) {
            error = "cannot write " + snapDir + ": " + std::strerror(errno);
            return false;
        }
        folder_ = inside;
    }
    lock_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ >= 0) flock(lock_, LOCK_EX);
    ListPartFolder(folder_);
    return true;
}

void SnapshotSet::takeEarlierPlace(const std::string& name) const {
    struct stat earlier {};
    if (lstat((snapDir_ + "/" + name).c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) return;
    const int fd = open((folder_ + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    TakeOwnerAndMode(fd, earlier);
    close(fd);
}

bool SnapshotSet::publish(int count, const std::vector<fs::path>& earlier) {
    const EndingSignalsHeld held;
    if (beside_ && swapWhole()) return true;
    return moveOneByOne(count, earlier);
}

// The new folder takes the old one's owner, group and mode, then the two swap places in one
// step; the old set, now in the hidden folder, goes with it.
bool SnapshotSet::swapWhole() {
    struct stat info {};
    if (stat(realDir_.c_str(), &info) != 0 || !OnlySnapshots(realDir_) || lock_ < 0) return false;
    if (fchown(lock_, info.st_uid, info.st_gid) != 0 &&
        (info.st_uid != geteuid() || info.st_gid != getegid()))
        return false;
    if (fchmod(lock_, info.st_mode & 07777) != 0) return false;
    return renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, realDir_.c_str(), RENAME_EXCHANGE) == 0;
}

// Where the folder cannot be swapped (it holds other files, it is a mount point, the file system
// cannot swap): each new snapshot replaces the one of its name, then the earlier ones left over
// go.
bool SnapshotSet::moveOneByOne(int count, const std::vector<fs::path>& earlier) {
    std::error_code failure;
    for (int i = 1; i <= count; ++i) {
        const std::string name = "/" + SnapshotName(i);
        fs::rename(folder_ + name, snapDir_ + name, failure);
        if (failure) {
            Complain("cannot write " + snapDir_ + name + ": " + failure.message());
            return false;
        }
    }
    for (const auto& snapshot : earlier) {
        const std::string name = snapshot.filename().string();
        const int number = std::atoi(name.c_str());
        if (number >= 1 && number <= count && name == SnapshotName(number)) continue;
        if (!fs::remove(snapshot, failure) && failure) {
            Complain("cannot remove " + snapshot.string() + ": " + failure.message());
            return false;
        }
    }
    return true;
}

void SnapshotSet::drop() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    ForgetPartFolder();
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
    folder_.clear();
}
