#pragma once
// A SQLite VFS over the system's one that fails on command, installed as the
// default while it lives: writes that fail from the Nth on (a full disk, an
// I/O error) until recovered, and a read-only mode (a read-only folder or
// mount: files open read-only and none can be made), and files that cannot
// be opened at all. Tests run as root, where
// file permissions stop nothing, so faults are injected here. One at a time.

#include <sqlite3.h>

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Writes (write, truncate, sync, growing the WAL index) fail with code
    // from the n-th one counted from now on (0: the next one).
    void failWritesFrom(int n, int code = SQLITE_FULL);
    // Every file opens read-only; a file that does not exist cannot be made.
    void setReadOnly(bool on);
    // Every database file that exists cannot be opened at all, not even
    // read-only (a file with no read permission); others open as usual.
    void setUnreadable(bool on);
    // Opens refused so far by setUnreadable.
    int refusedOpens() const;
    // Writing and opening work again.
    void recover();
    // Writes refused so far.
    int refused() const;
};
