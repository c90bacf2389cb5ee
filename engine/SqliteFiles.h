#pragma once
// Settings shared by the game's SQLite files (the prefs store, analytics).

namespace engine {

// WAL on the desktop: each write is a short append. In the browser a
// rollback journal: its file system has no shared memory for WAL, and the
// folder is copied to the browser's storage after commits, when a plain
// journal has already gone and the database file alone is the whole truth.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kJournalPragma = "PRAGMA journal_mode=DELETE";
#else
inline constexpr const char* kJournalPragma = "PRAGMA journal_mode=WAL";
#endif

} // namespace engine
