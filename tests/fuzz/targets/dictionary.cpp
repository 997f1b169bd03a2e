// The dictionary codec's learning side: a fresh processor counts the input, writes
// its report and reads it back; the input is also taken as a count report, a
// generation report and a code stream.
#include "FuzzTarget.h"
#include "framework/dictionary/HalveryCounting.h"

KELM_FUZZ_TARGET(dictionary, data, size)
{
    using namespace Halvery;
    static const Strategy_WordCompress strategy;
    const int length = int(size > 4096 ? 4096 : size);

    CountingProcessor learner(strategy, 200, 50);
    learner.evolvingCount(data, length);
    uint8_t report[8192];
    int written = 0;
    if (learner.generateReportToBuffer(report, sizeof report, written) == RESULT_OK)
        learner.sumByReportFromBuffer(report, written);

    CountingProcessor reader(strategy, 200, 50);
    reader.sumByReportFromBuffer(data, length);
    InputFromBuffer generation(data, size_t(length));
    reader.proceedFromGenerationReportFromStream(generation);

    CountingProcessor seeded(strategy, 200, 50);
    seeded.initialReset();
    seeded.countingOnly(data, length);
    seeded.proceedGeneration();
    BaseEntryDictionary entry(strategy.limit());
    seeded.outputLastGenerationDictionary(entry);
    uint8_t plain[8192];
    seeded.decode(entry, data, length, plain, sizeof plain);
    return 0;
}
