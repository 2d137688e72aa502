#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

// A window driven through its controls, found by their names, as a person
// would: clicking buttons, typing into fields, reading the listing.
class FormDriver {
public:
    explicit FormDriver(const QWidget& form)
        : m_form(form)
    {
    }

    // The control called `name`, of the expected kind.
    template <class Control = QWidget>
    Control* control(const char* name) const
    {
        auto* control = m_form.findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            qFatal("no control %s of the expected kind", name);
        return control;
    }

    // A click on "2.連續丟" returns as its run begins: a person waits for it to end.
    void click(const char* button) const
    {
        control<QPushButton>(button)->click();
        waitForRunEnd();
    }

    // Returns once no run is going on, without handing on what came after its end.
    void waitForRunEnd() const
    {
        if (!m_form.property("runInProgress").toBool())
            return;
        QSignalSpy ended(&m_form, SIGNAL(runFinished()));
        if (!ended.wait(runTimeLimitMs))
            qFatal("a run did not end within %d ms", runTimeLimitMs);
    }

    void type(const char* edit, const QString& text) const { control<QLineEdit>(edit)->setText(text); }
    [[nodiscard]] QString listing() const { return control<QPlainTextEdit>("Memo1")->toPlainText(); }

private:
    static constexpr int runTimeLimitMs = 600'000;

    const QWidget& m_form;
};
