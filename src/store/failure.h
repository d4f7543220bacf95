#pragma once

#include <QString>
#include <stdexcept>

namespace pelmora {

// A failure that ends the running handler and reaches the user as a message.
// The message is already in its final wording (paths and system texts filled in).
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace pelmora
