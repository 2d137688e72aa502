#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace simulation {

// A fixed number of 64-bit counters, all zero at first. The memory comes from
// calloc, which takes large blocks straight from the system as pages that are
// zeroed when first touched, so a huge tally costs nothing until it is used.
class ZeroedCounters {
public:
    ZeroedCounters() = default;
    // Throws OutOfMemory when the counters cannot be allocated.
    explicit ZeroedCounters(std::size_t size);

    [[nodiscard]] std::span<std::uint64_t> counters() noexcept { return {m_data.get(), m_size}; }
    [[nodiscard]] std::span<const std::uint64_t> counters() const noexcept { return {m_data.get(), m_size}; }

private:
    struct Free {
        void operator()(std::uint64_t* data) const noexcept { std::free(data); }
    };
    std::unique_ptr<std::uint64_t[], Free> m_data;
    std::size_t m_size = 0;
};

} // namespace simulation
