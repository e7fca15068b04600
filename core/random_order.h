// The visiting orders of the 'random' option: permutations drawn from one generator keyed
// by the seed, the same on every machine, compiler and front end.
//
// The generator is xoshiro256** (state s[0..3], 64-bit words, all arithmetic mod 2^64):
//     result = rotl(s[1] * 5, 7) * 9
//     t = s[1] << 17;  s[2] ^= s[0];  s[3] ^= s[1];  s[1] ^= s[2];  s[0] ^= s[3];
//     s[2] ^= t;  s[3] = rotl(s[3], 45)
// Its state is filled from the seed by four steps of splitmix64:
//     x += 0x9E3779B97F4A7C15;  z = x;  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
//     z = (z ^ (z >> 27)) * 0x94D049BB133111EB;  s[i] = z ^ (z >> 31)
// starting from x = seed. A draw below n (n >= 1) is unbiased: results below
// (2^64 - n) mod n are refused and drawn again, and the first one kept gives result mod n.
// A permutation of 1..n starts from 1, 2, ..., n and, for i from n down to 2, swaps entry i
// with entry j + 1, j a draw below i (Fisher-Yates). One generator serves a whole run: its
// orders are drawn one after another, in the order the levels are coarsened.
#ifndef MSLABEL_CORE_RANDOM_ORDER_H
#define MSLABEL_CORE_RANDOM_ORDER_H

#include "kernels/exact_arithmetic.h"

#include <cstdint>

#include "kernels/views.h"

namespace mslabel {
namespace core {

class RandomOrders {
public:
    explicit RandomOrders(std::uint64_t seed) {
        std::uint64_t x = seed;
        for (std::uint64_t& word : s_) {
            x += 0x9E3779B97F4A7C15u;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
            word = z ^ (z >> 31);
        }
    }

    // The next 64 bits of the stream.
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // A draw below n, n >= 1, every value equally likely.
    std::uint64_t below(std::uint64_t n) {
        std::uint64_t x = next();
        // Only a draw below n can be refused: the bound, (2^64 - n) mod n, is below n, and
        // its division is made only then.
        if (x < n) {
            const std::uint64_t refused = (0 - n) % n;
            while (x < refused) x = next();
        }
        return x % n;
    }

    // Writes a permutation of 1..n, as doubles, into order[0 .. n).
    void permutation(double* order, Size n) {
        for (Size i = 0; i < n; ++i) order[i] = static_cast<double>(i + 1);
        for (Size i = n; i >= 2; --i) {
            const Size j = below(i);
            const double kept = order[i - 1];
            order[i - 1] = order[j];
            order[j] = kept;
        }
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t s_[4];
};

}  // namespace core
}  // namespace mslabel

#endif
