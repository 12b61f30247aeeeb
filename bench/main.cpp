// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "benchmarks.h"
#include "float_env.h"

int main(int argc, char** argv) {
  // The program measures what it runs in: all exceptions masked, extended precision.
  SetFloatEnvironment();
  RegisterConversionBenchmarks();
  RegisterChainBenchmarks();
  RegisterNumberBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
