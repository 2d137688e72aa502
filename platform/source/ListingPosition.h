#pragma once

#include <compare>
#include <cstddef>

namespace platform {

// A place between two characters of a listing: a line, and a column of its text.
struct ListingPosition {
    std::size_t line = 0;
    int column = 0;

    friend auto operator<=>(const ListingPosition&, const ListingPosition&) = default;
};

} // namespace platform
