// Opens a web link with the desktop's URL opener (xdg-open), started directly
// from an argument vector, never through a shell. Only https links are opened;
// anything else is refused with a log line.
#pragma once

#include <string>

namespace cb {

class Log;

bool isOpenableLink(const std::string& url);
// Starts the opener and returns without waiting for it; false (and a log line)
// when the link is refused or the opener cannot be started.
bool openLinkOnDesktop(const std::string& url, Log& log);

}  // namespace cb
