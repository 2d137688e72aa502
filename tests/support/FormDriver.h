#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

    void click(const char* button) const { control<QPushButton>(button)->click(); }
    void type(const char* edit, const QString& text) const { control<QLineEdit>(edit)->setText(text); }
    [[nodiscard]] QString listing() const { return control<QPlainTextEdit>("Memo1")->toPlainText(); }

private:
    const QWidget& m_form;
};
