// An empty program linked to the same libraries as kelm-host: the floor of
// the host's peak memory in the memory row of make bench.
#include <sys/resource.h>

#include <cstdio>

int main()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
