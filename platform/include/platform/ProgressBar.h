#pragma once

#include <QProgressBar>

namespace platform {

// A progress bar with the range rules our window relies on: Min, Max and
// Position, 0, 100 and 0 at first; a Max below Min (or a Min above Max) is
// refused with "TProgressBar property out of range" and changes nothing.
// Setting Position costs next to nothing unless the filled part visibly
// grows or shrinks, so a run may report every toss.
class ProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    [[nodiscard]] int Min() const noexcept { return m_min; }
    [[nodiscard]] int Max() const noexcept { return m_max; }
    [[nodiscard]] int Position() const noexcept { return m_position; }

    void setMin(int min);
    void setMax(int max);
    // Kept within Min and Max.
    void setPosition(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The bar is drawn on a scale of one step per pixel of its width, so a
    // change of Position reaches Qt only when the drawing would change.
    [[nodiscard]] int displayedSteps() const noexcept;
    void showPosition();

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};

} // namespace platform
