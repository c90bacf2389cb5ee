#include "tests/support/FaultVfs.h"

#include <gtest/gtest.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {

struct Faults {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    int countdown = -1;  // < 0: writes work
    int code = SQLITE_FULL;
    int refused = 0;
    bool readOnly = false;
    bool unreadable = false;
    int refusedOpens = 0;
    int injected = 0;  // every fault: refused writes, opens, creates, deletes, read-only opens
    bool installed = false;

    bool writeFails() {
        if (countdown < 0) return false;
        if (countdown > 0) {
            --countdown;
            return false;
        }
        ++refused;
        ++injected;
        return true;
    }
};

Faults g;

// Our file record, with the real VFS's record right after it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// The code a refused write of this kind reports.
int refusal(int ioerr) { return g.code == SQLITE_FULL ? SQLITE_FULL : ioerr; }

int fClose(sqlite3_file* f) { return R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK; }
int fRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return R(f)->pMethods->xRead(R(f), buf, n, off); }
int fWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (g.writeFails()) return refusal(g.code);
    return R(f)->pMethods->xWrite(R(f), buf, n, off);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (g.writeFails()) return refusal(SQLITE_IOERR_TRUNCATE);
    return R(f)->pMethods->xTruncate(R(f), size);
}
int fSync(sqlite3_file* f, int flags) {
    if (g.writeFails()) return refusal(SQLITE_IOERR_FSYNC);
    return R(f)->pMethods->xSync(R(f), flags);
}
int fFileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
int fLock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
int fUnlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
int fCheckReserved(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
int fFileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
int fSectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int fDeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
int fShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // A WAL index that must grow needs disk space.
    if (extend && g.writeFails()) return SQLITE_IOERR_SHMSIZE;
    return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
}
int fShmLock(sqlite3_file* f, int off, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), off, n, flags); }
void fShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
int fShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }

const sqlite3_io_methods kMethods = {
    2, fClose, fRead, fWrite, fTruncate, fSync, fFileSize, fLock, fUnlock, fCheckReserved, fFileControl, fSectorSize,
    fDeviceCharacteristics, fShmMap, fShmLock, fShmBarrier, fShmUnmap, nullptr, nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    if (g.unreadable && name && (flags & SQLITE_OPEN_MAIN_DB)) {
        int exists = 0;
        g.real->xAccess(g.real, name, SQLITE_ACCESS_EXISTS, &exists);
        if (exists) {
            ++g.refusedOpens;
            ++g.injected;
            return SQLITE_CANTOPEN;
        }
    }
    if (g.readOnly && name) {
        int exists = 0;
        g.real->xAccess(g.real, name, SQLITE_ACCESS_EXISTS, &exists);
        ++g.injected;
        if (!exists) return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g.real->xOpen(g.real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int sync) {
    if (g.readOnly) {
        ++g.injected;
        return SQLITE_IOERR_DELETE;
    }
    return g.real->xDelete(g.real, name, sync);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = g.real->xAccess(g.real, name, flags, out);
    if (rc == SQLITE_OK && g.readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g.real->xFullPathname(g.real, name, n, out); }
void* xDlOpen(sqlite3_vfs*, const char* name) { return g.real->xDlOpen(g.real, name); }
void xDlError(sqlite3_vfs*, int n, char* msg) { g.real->xDlError(g.real, n, msg); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g.real->xDlSym(g.real, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g.real->xDlClose(g.real, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g.real->xRandomness(g.real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g.real->xSleep(g.real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g.real->xCurrentTime(g.real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g.real->xGetLastError(g.real, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g.real->xCurrentTimeInt64(g.real, t); }

} // namespace

FaultVfs::FaultVfs() {
    assert(!g.installed && "one FaultVfs at a time");
    g = Faults{};
    g.installed = true;
    g.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = g.vfs;
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(File)) + g.real->szOsFile;
    v.mxPathname = g.real->mxPathname;
    v.zName = "glimbrook-faults";
    v.xOpen = xOpen;
    v.xDelete = xDelete;
    v.xAccess = xAccess;
    v.xFullPathname = xFullPathname;
    v.xDlOpen = xDlOpen;
    v.xDlError = xDlError;
    v.xDlSym = xDlSym;
    v.xDlClose = xDlClose;
    v.xRandomness = xRandomness;
    v.xSleep = xSleep;
    v.xCurrentTime = xCurrentTime;
    v.xGetLastError = xGetLastError;
    v.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&v, 1);
}

FaultVfs::~FaultVfs() {
    // scripts/reliability counts the faults each test injected (and the test
    // survived) from these lines: test name, a tab, the count.
    if (const char* log = std::getenv("GLIMBROOK_FAULT_LOG"); log && *log) {
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s.%s\t%d\n", t ? t->test_suite_name() : "?", t ? t->name() : "?", g.injected);
            std::fclose(f);
        }
    }
    // A connection still open keeps working through it, with no faults.
    sqlite3_vfs_unregister(&g.vfs);
    g.installed = false;
    g.countdown = -1;
    g.readOnly = false;
    g.unreadable = false;
}

void FaultVfs::failWritesFrom(int n, int code) {
    g.countdown = n;
    g.code = code;
}
void FaultVfs::setReadOnly(bool on) { g.readOnly = on; }
void FaultVfs::setUnreadable(bool on) { g.unreadable = on; }
int FaultVfs::refusedOpens() const { return g.refusedOpens; }
void FaultVfs::recover() {
    g.countdown = -1;
    g.readOnly = false;
    g.unreadable = false;
}
int FaultVfs::refused() const { return g.refused; }
