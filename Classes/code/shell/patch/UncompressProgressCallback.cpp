// The unpacking callback's files-written ratio and the process-wide unpacked-file listener.
#include "shell/patch/UncompressProgressCallback.h"

namespace {
// Turns two atomic counters into a ratio and holds one listener pointer for the whole process; the
// pointer is not owned, so whoever registers a listener keeps it alive while it is set.
std::atomic<UnpackedFileListener*> g_unpackedListener{nullptr};
}  // namespace

double UncompressProgressCallback::filesWrittenRatio() const {
    const uint32_t total = m_filesTotal.load();
    if (total == 0) return 0.0;
    return static_cast<double>(m_filesWritten.load()) / static_cast<double>(total);
}

void UncompressProgressCallback::setUnpackedFileListener(UnpackedFileListener* listener) {
    g_unpackedListener.store(listener);
}

UnpackedFileListener* UncompressProgressCallback::unpackedFileListener() { return g_unpackedListener.load(); }
