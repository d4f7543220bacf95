#pragma once

#include <QString>
#include <exception>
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

// What a caught exception says to the user: a Failure's message, another
// exception's text, or that it is not known.
inline QString messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &f) {
        return f.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

} // namespace pelmora
