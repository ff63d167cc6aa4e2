// Windowed play: the game in an SDL window with the GL renderer, audio and input.
#pragma once

namespace cb {

class Engine;
struct Options;

// Runs until the player quits; the process exit status.
int runWindowed(Engine& engine, const Options& options);

}  // namespace cb
