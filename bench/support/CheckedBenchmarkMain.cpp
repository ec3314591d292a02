// The main of the benchmark programs that need nothing started first: a failed check fails the
// program (see CheckedBenchmarks.h).

#include "CheckedBenchmarks.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = RunCheckedBenchmarks();
    benchmark::Shutdown();
    return status;
}
