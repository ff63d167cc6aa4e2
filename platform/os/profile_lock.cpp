#include "platform/os/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cb {

ProfileLock::ProfileLock(const std::string& folder) {
    const std::string path = folder + "/citybus.lock";
    // Close-on-exec: a link opener started from the game must not keep the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK)
            error_ = "another game is already running on the profile in " + folder +
                     " (one game per profile: close it, or give --profile-dir DIR)";
        else
            error_ = "cannot lock " + path + ": " + std::strerror(why);
        return;
    }
    fd_ = fd;
}

ProfileLock::~ProfileLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor drops the lock
}

}  // namespace cb
