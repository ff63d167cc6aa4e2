/*
 * Chooses the data folder and creates it, handing back either its path or a line of error text.
 */
#include "platform/os/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace cb {

namespace {

std::string defaultFolder(std::string& error) {
    // A relative XDG_DATA_HOME is invalid by the base directory rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/citybus";
    // An empty HOME counts as unset, or the folder would land under the root as
    // "/.local/share/citybus".
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::string(home) + "/.local/share/citybus";
    error = "cannot find a data folder: HOME is not set (give one with --profile-dir DIR)";
    return {};
}

}  // namespace

DataFolder prepareDataFolder(const std::string& overridePath) {
    DataFolder folder;
    const std::string path = overridePath.empty() ? defaultFolder(folder.error) : overridePath;
    // Only defaultFolder can leave the path empty, and it has then filled in the error.
    if (path.empty()) return folder;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A folder that already exists sets no error code, so later starts pass here too.
    if (ec || !std::filesystem::is_directory(path)) {
        folder.error = "cannot create the data folder " + path + ": " + (ec ? ec.message() : "not a folder");
        return folder;
    }
    folder.path = path;
    return folder;
}

}  // namespace cb
