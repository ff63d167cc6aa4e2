// One game per profile: an advisory lock (flock) on "citybus.lock" in the data
// folder, held for as long as the ProfileLock lives. Two games on one profile
// would overwrite each other's cash and delete each other's trip choices; the
// kernel drops the lock when its process ends, however it ends, so a killed
// game never locks the profile out.
#pragma once

#include <string>

namespace cb {

class ProfileLock {
public:
    // Takes the lock without waiting; error() says why when it could not.
    explicit ProfileLock(const std::string& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace cb
