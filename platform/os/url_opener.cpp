#include "platform/os/url_opener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/core/log.h"

namespace cb {

bool isOpenableLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 || url.size() == 8) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool openLinkOnDesktop(const std::string& url, Log& log) {
    if (!isOpenableLink(url)) {
        log.write("LINK: not opened, only https links are: " + url);
        return false;
    }
    std::string program = "xdg-open";
    std::string link = url;
    std::vector<char*> argv = {program.data(), link.data(), nullptr};
    // Double fork: the opener is reparented to init, so no zombie is left behind
    // and the game never waits for the browser.
    const pid_t child = fork();
    if (child < 0) {
        log.write("LINK: could not start xdg-open for " + url);
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            execvp(argv[0], argv.data());
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    log.write("LINK: " + url);
    return true;
}

}  // namespace cb
