#pragma once

#include <QObject>

namespace pelmora::app {

// SIGTERM and SIGHUP (the desktop session ending, a system shut-down) save
// what can be saved, as the close would but asking nothing, and end the
// program with exit code 0, whatever boxes are open. One for the program's
// life; the main window saves on received() while it lives.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    TerminationSignals();
    ~TerminationSignals() override;

signals:
    // Nobody is there to answer a box now: whoever saves, saves without asking.
    // The program ends once the handlers have returned.
    void received();
};

} // namespace pelmora::app
