// What the tests cannot set up in the WebAssembly build, which runs them under node on the
// host's files through Emscripten's file system layer.
#pragma once

namespace testing_limits {

// mkfifo there makes a plain empty file, so "a FIFO in the file's place" cannot be shown.
#ifdef STOREYS_WEB
inline constexpr bool kHasFifos = false;
#else
inline constexpr bool kHasFifos = true;
#endif
inline constexpr const char* kNoFifos = "the web build's file system has no FIFOs";

}  // namespace testing_limits
