// One game per profile: the lock is refused while another holder has it, and a
// holder that is killed leaves it free.
#include "platform/os/profile_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "tests/platform/temp_folder.h"

namespace cb {
namespace {

using test::TempFolder;

// The two locks here belong to one process, so the refusal must work between holders in the same
// program as well as between processes.
TEST(ProfileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder dir;
    // Held in an optional so that it can be let go in the middle of the test while the folder
    // stays.
    std::optional<ProfileLock> first(std::in_place, dir.path);
    ASSERT_TRUE(first->held()) << first->error();
    {
        const ProfileLock second(dir.path);
        EXPECT_FALSE(second.held());
        EXPECT_NE(second.error().find("another game is already running on the profile in " + dir.path),
                  std::string::npos)
            << second.error();
        EXPECT_EQ(second.error().find('\n'), std::string::npos) << "one line";
    }
    first.reset();
    EXPECT_TRUE(ProfileLock(dir.path).held());
    // A folder that does not exist fails for another reason than a rival holder, and the message
    // has to tell the two apart.
    const ProfileLock nowhere(dir.path + "/missing");
    EXPECT_FALSE(nowhere.held());
    EXPECT_NE(nowhere.error().find("cannot open"), std::string::npos) << nowhere.error();
}

TEST(ProfileLock, AKilledHolderDoesNotLockTheProfileOut) {
    TempFolder dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The fork comes before any lock is taken, so the child gets the lock by itself and inherits
    // none.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const ProfileLock lock(dir.path);
        const char held = lock.held() ? 'y' : 'n';
        // The byte tells the parent that the attempt is over and how it went. Leaving by _exit
        // runs no destructors, so the child's copy of dir never cleans up the folder the parent
        // still uses.
        if (write(ready[1], &held, 1) != 1) _exit(3);
        pause();  // holds the lock until killed
        _exit(4);
    }
    // With the parent's write end closed, a child that dies before writing makes the read return 0
    // instead of blocking for good.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(ProfileLock(dir.path).held()) << "the child holds it";
    // SIGKILL cannot be caught, so the child's ProfileLock destructor never runs and only the
    // system can free the lock.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting first makes sure the child is gone before the next attempt; WIFSIGNALED rules out
    // its own exits with 3 or 4.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const ProfileLock after(dir.path);
    EXPECT_TRUE(after.held()) << after.error();
}

}  // namespace
}  // namespace cb
