#pragma once
// The process's heap as the system sees it.

namespace platform {

// Hands the free pages inside the heap back to the system. Blocks freed
// between live ones leave holes that the allocator keeps resident; a page
// change frees many at once, and that is the moment to return them. Costs a
// walk over the heap (0.1 to 0.4 ms for a 30 MB heap): call it at quiet
// moments, not every frame. Does nothing where the allocator (glibc's
// malloc_trim) offers no such call.
void releaseFreeMemory();

} // namespace platform
