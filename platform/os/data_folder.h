// Where the player's profile and the log live: the --profile-dir folder when one
// is given, else $XDG_DATA_HOME/citybus, else ~/.local/share/citybus.
#pragma once

#include <string>

namespace cb {

struct DataFolder {
    std::string path;   // empty when it could not be found or created
    std::string error;  // one line saying why
};

// Resolves the folder and creates it (with its parents) when missing.
DataFolder prepareDataFolder(const std::string& overridePath);

}  // namespace cb
