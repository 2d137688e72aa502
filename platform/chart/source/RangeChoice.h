#pragma once

#include <cstddef>
#include <optional>
#include <utility>

namespace platform {

// Points chosen as text is selected: a run from an anchor to an end, both
// included, whichever side of the anchor the end lies. Each is a span of
// points, as one bar may stand for several.
class RangeChoice {
public:
    // Points first to last, both included, first <= last.
    using Span = std::pair<std::size_t, std::size_t>;

    // The run from the anchor to the end; none while nothing is chosen.
    [[nodiscard]] std::optional<Span> range() const noexcept;
    // The end's point farthest from the anchor, where a step of the end goes from.
    [[nodiscard]] std::optional<std::size_t> endPoint() const noexcept;

    // From `anchor` to `end`, whatever was chosen before.
    void choose(Span anchor, Span end) noexcept;
    // The end moved to `end`, the anchor kept; with nothing chosen, `end` alone.
    void extendTo(Span end) noexcept;
    void clear() noexcept;

private:
    std::optional<Span> m_anchor;
    Span m_end{};
};

} // namespace platform
