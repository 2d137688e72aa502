#pragma once

#include <new>

namespace simulation {

// An allocation failure that carries the program's own message.
class OutOfMemory : public std::bad_alloc {
public:
    [[nodiscard]] const char* what() const noexcept override { return "Out of memory"; }
};

} // namespace simulation
