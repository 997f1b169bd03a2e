// System V shared segments and semaphore sets behind the small interface, and the form
// that always fails where the system has none.
#include "framework/log/shared/SharedMemory.h"

#include <cerrno>

#if defined(__ANDROID__)

namespace Tarvik {
namespace SharedMemory {

// Wraps the System V calls so that callers get plain ids and error numbers instead of errno. The
// Android branch reports "no such entry" even for a create request, so a registration there tries
// to open, tries to create and then fails with error 2. In the other branch opening and creating
// are separate requests, creation fails if the key exists, and semaphores start free, so callers
// open first, create second and open again if another process was faster.
int findSegment(int, size_t, bool, int& error) { error = kNoSuchEntry; return -1; }
void* attach(int, int& error) { error = kNoSuchEntry; return nullptr; }
void detach(const void*) {}
bool removeSegment(int) { return false; }
bool segmentState(int, size_t&, int&) { return false; }
int findSemaphores(int, int, bool, int& error) { error = kNoSuchEntry; return -1; }
bool removeSemaphores(int) { return false; }
int semaphoreCount(int) { return -1; }
bool lock(int, int, bool, int& error) { error = kNoSuchEntry; return false; }
bool unlock(int, int, int& error) { error = kNoSuchEntry; return false; }

} // namespace SharedMemory
} // namespace Tarvik

#else

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include <vector>

namespace Tarvik {
namespace SharedMemory {

namespace {
constexpr int kMode = 0600;

// On Linux the program itself must define this union for the fourth argument of semctl.
union SemArg {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};
} // namespace

int findSegment(int key, size_t size, bool create, int& error)
{
    // Size 0 opens an existing segment whatever its size; IPC_EXCL makes creation fail with EEXIST
    // rather than hand back another side's segment.
    int id = ::shmget(key, create ? size : 0, create ? (IPC_CREAT | IPC_EXCL | kMode) : kMode);
    error = id < 0 ? errno : 0;
    return id;
}

void* attach(int segment, int& error)
{
    // The kernel picks the address, so it can differ between processes; anything shared must be
    // stored as offsets, not pointers.
    void* at = ::shmat(segment, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return at;
}

void detach(const void* address)
{
    if (address != nullptr)
        ::shmdt(address);
}

bool removeSegment(int segment) { return ::shmctl(segment, IPC_RMID, nullptr) == 0; }

bool segmentState(int segment, size_t& size, int& attachCount)
{
    struct shmid_ds info;
    // A removed segment that is still attached goes on answering IPC_STAT, so the SHM_DEST flag
    // has to be tested as well.
    if (::shmctl(segment, IPC_STAT, &info) != 0 || (info.shm_perm.mode & SHM_DEST) != 0)
        return false;
    size = info.shm_segsz;
    attachCount = static_cast<int>(info.shm_nattch);
    return true;
}

int findSemaphores(int key, int count, bool create, int& error)
{
    int id = ::semget(key, count, create ? (IPC_CREAT | IPC_EXCL | kMode) : kMode);
    if (id < 0) {
        error = errno;
        return -1;
    }
    if (create) {
        // System V does not promise usable starting values; at 0 the first lock would block with
        // nobody to release it.
        std::vector<unsigned short> ones(static_cast<size_t>(count), 1);
        SemArg arg;
        arg.array = ones.data();
        // If this fails the new set is removed, so that no later call finds one with unset values.
        if (::semctl(id, 0, SETALL, arg) != 0) {
            error = errno;
            ::semctl(id, 0, IPC_RMID);
            return -1;
        }
    }
    error = 0;
    return id;
}

bool removeSemaphores(int set) { return ::semctl(set, 0, IPC_RMID) == 0; }

int semaphoreCount(int set)
{
    struct semid_ds info;
    SemArg arg;
    arg.buf = &info;
    return ::semctl(set, 0, IPC_STAT, arg) == 0 ? static_cast<int>(info.sem_nsems) : -1;
}

bool lock(int set, int index, bool wait, int& error)
{
    // With SEM_UNDO the kernel gives the semaphore back if the process ends while holding it, so
    // the other side is not blocked for good.
    struct sembuf op = {static_cast<unsigned short>(index), -1, static_cast<short>(SEM_UNDO | (wait ? 0 : IPC_NOWAIT))};
    while (::semop(set, &op, 1) != 0) {
        // A signal only interrupts the wait, so the operation is tried again.
        if (errno == EINTR)
            continue;
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool unlock(int set, int index, int& error)
{
    // SEM_UNDO here cancels the adjustment noted by lock(); without it the kernel would add one
    // more at process exit and leave a free semaphore at 2.
    struct sembuf op = {static_cast<unsigned short>(index), 1, SEM_UNDO};
    if (::semop(set, &op, 1) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

} // namespace SharedMemory
} // namespace Tarvik

#endif
