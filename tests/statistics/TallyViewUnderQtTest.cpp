// Qt's headers first, as in the window's files: Qt defines the word `slots`
// away, and a header that names anything so must still read the same.
#include <QObject>
#include <QTest>

#include "statistics/TallyView.h"

#include <cstdint>
#include <vector>

class TallyViewUnderQtTest : public QObject {
    Q_OBJECT

private slots:
    void aVectorIsViewedWhole()
    {
        const std::vector<std::uint64_t> tally{1, 4, 6, 4, 1};
        const statistics::TallyView view(tally);
        QCOMPARE(view.size(), std::size_t(5));
        QCOMPARE(view[2], std::uint64_t(6));
    }
};

QTEST_APPLESS_MAIN(TallyViewUnderQtTest)
#include "TallyViewUnderQtTest.moc"
