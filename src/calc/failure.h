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
    // detail: what lies behind the text, such as the database engine's own message; the
    // failure message shows it below the text.
    Failure(QString text, QString detail)
        : m_text(std::move(text)), m_detail(std::move(detail)), m_utf8(m_text.toUtf8())
    {
    }

    const QString &text() const noexcept { return m_text; }
    const QString &detail() const noexcept { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QString m_detail;
    QByteArray m_utf8;
};
