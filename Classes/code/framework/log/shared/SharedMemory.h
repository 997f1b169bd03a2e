#pragma once
// The platform's shared-memory segments and semaphore sets, one small
// interface: System V where the system offers it (mode 0600), and a form that
// always fails elsewhere (the Android build), so no buffer ever registers
// there. Errors are the system's numbers: 2 (no such segment or set) allows
// creation, 11 (would block) makes a read or write give 0.
#include <cstddef>
#include <cstdint>

namespace Tarvik {
namespace SharedMemory {

constexpr int kNoSuchEntry = 2;
constexpr int kWouldBlock = 11;

// The segment of this key; with `create`, a new one of `size` bytes (17, it
// exists, when another side made it first). -1 with the error otherwise.
int findSegment(int key, size_t size, bool create, int& error);
void* attach(int segment, int& error);
void detach(const void* address);
bool removeSegment(int segment);
// Size and number of attachments; false when the segment is gone or marked
// for removal.
bool segmentState(int segment, size_t& size, int& attachCount);

// A set of `count` semaphores, each created at 1 (free).
int findSemaphores(int key, int count, bool create, int& error);
bool removeSemaphores(int set);
// Semaphores in the set, -1 when it is gone.
int semaphoreCount(int set);
// Takes or gives back one semaphore; without waiting a taken one fails with 11.
bool lock(int set, int index, bool wait, int& error);
bool unlock(int set, int index, int& error);

} // namespace SharedMemory
} // namespace Tarvik
