// The process-wide journal of GL state steps, kept in order for tests to read.
#include "engine/GLJournal.h"

namespace engine {
namespace {
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}
}  // namespace

void GLJournal::record(const std::string& entry) { journal().push_back(entry); }
const std::vector<std::string>& GLJournal::entries() { return journal(); }
void GLJournal::clear() { journal().clear(); }

}  // namespace engine
