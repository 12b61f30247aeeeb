// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the extended format, one operation at a time: on the x87 where there is
// one, in our software, and in the C compiler's software binary128 (libgcc's, which is what
// glibc's long double runs on where there is no x87: arm64, s390x, riscv64). Each case runs
// over the same operands, numbers of the sizes the calculations meet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "benchmarks.h"
#include "soft_extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#define TARVEL_BENCH_X87 1
#endif

namespace {

// The software binary128 type: long double where it is one, else __float128 where the
// compiler has it.
#if __LDBL_MANT_DIG__ == 113
using Binary128 = long double;
#define TARVEL_BENCH_BINARY128 1
#elif defined(__SIZEOF_FLOAT128__)
__extension__ typedef __float128 Binary128;
#define TARVEL_BENCH_BINARY128 1
#endif

constexpr std::size_t kCount = 1024;

// Operand images: positive and negative numbers from about 1/1000 to 1000.
struct Operands {
  std::vector<std::uint16_t> exponents;
  std::vector<std::uint64_t> significands;
};

const Operands& TheOperands() {
  static const Operands operands = [] {
    std::mt19937_64 random(20270102);
    Operands o;
    for (std::size_t i = 0; i < 2 * kCount; ++i) {
      const auto exponent = static_cast<std::uint16_t>(0x3FFF - 10 + random() % 20);
      o.exponents.push_back(
          static_cast<std::uint16_t>(exponent | (random() % 4 == 0 ? 0x8000 : 0)));
      o.significands.push_back(random() | (1ULL << 63));
    }
    return o;
  }();
  return operands;
}

template <typename T, typename Make, typename Op>
void Register(const std::string& name, Make make, Op op) {
  benchmark::RegisterBenchmark(name.c_str(), [make, op](benchmark::State& state) {
    const Operands& o = TheOperands();
    std::vector<T> a, b;
    for (std::size_t i = 0; i < kCount; ++i) {
      a.push_back(make(o.exponents[i], o.significands[i]));
      b.push_back(make(o.exponents[kCount + i], o.significands[kCount + i]));
    }
    for (auto _ : state) {
      for (std::size_t i = 0; i < kCount; ++i) benchmark::DoNotOptimize(op(a[i], b[i]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
  });
}

template <typename T, typename Make>
void RegisterType(const std::string& type, Make make) {
  Register<T>(type + "/add", make, [](T x, T y) { return x + y; });
  Register<T>(type + "/sub", make, [](T x, T y) { return x - y; });
  Register<T>(type + "/mul", make, [](T x, T y) { return x * y; });
  Register<T>(type + "/div", make, [](T x, T y) { return x / y; });
  Register<T>(type + "/less", make, [](T x, T y) { return x < y; });
}

}  // namespace

void RegisterNumberBenchmarks() {
#if TARVEL_BENCH_X87
  RegisterType<long double>("x87", [](std::uint16_t e, std::uint64_t s) {
    return ToLongDouble(ExtendedFromImage(e, s));
  });
#endif
  RegisterType<SoftExtended>(
      "software", [](std::uint16_t e, std::uint64_t s) { return SoftExtended::FromImage(e, s); });
#if TARVEL_BENCH_BINARY128
  RegisterType<Binary128>("binary128", [](std::uint16_t e, std::uint64_t s) {
    return static_cast<Binary128>(ToLongDouble(ExtendedFromImage(e, s)));
  });
#endif
}
