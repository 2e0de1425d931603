// Small, fast, seedable random source for the log generator: the same seed
// gives the same sequence on every machine, so logs are reproducible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zev::loggen {

// xoshiro256** seeded through splitmix64.
class Prng {
 public:
  explicit Prng(uint64_t seed) {
    for (auto& word : state_) word = splitmix(seed);
  }

  // Next 64 random bits.
  uint64_t next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // Uniform in [0, n) for small n (the modulo bias is far below what a
  // synthetic log could show); n must be at least 1.
  uint64_t below(uint64_t n) { return next() % n; }

  // Uniform in [lo, hi].
  int64_t between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(below(static_cast<uint64_t>(hi - lo) + 1)); }

  // True with probability p.
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

  // One element of a non-empty array-like container.
  template <typename C>
  const auto& pick(const C& items) {
    return items[static_cast<size_t>(below(std::size(items)))];
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  static uint64_t splitmix(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  uint64_t state_[4];
};

}  // namespace zev::loggen
