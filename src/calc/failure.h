#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// A failure that ends the running event handler. The guard around every handler shows
// its text to the user as the failure message; nothing else catches it.
class Failure : public std::exception {
public:
    explicit Failure(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) { }

    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
