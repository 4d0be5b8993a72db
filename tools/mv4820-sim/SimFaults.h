#pragma once
// Faults given to the simulator program on its command line, one per option:
//
//   CODE:KIND[:times[:param]]
//
// CODE is the command it spoils ("HC,R", "EP,R", ...; "HC" alone is "HC,R";
// "*" any command; "EP,R,0203" the requests of that memory block alone,
// "XS,R,0005" those of that station-list entry). times is how many answers it spoils (default 1; "all" or
// a negative number: every one). KIND is one of
//   none      no answer
//   checksum  a wrong checksum
//   split     the reply in pieces of param bytes (default 1)
//   cr        the first part of the reply and a CR, no terminator
//   crpause   the reply up to its first CR, the rest param ticks of 100 ms
//             later (default 10): with --cr-fields, a pause between fields
//   delay     the reply after param ticks of 100 ms (default 10)
//   busy      the completion check answers "busy" times times (XC, XY, UX, SZ)
//   refuse    a refusal (NAK, or a nonsense field)
//   garbage   a nonsense frame
//   short     the reply cut short
//   echo      a write echoed with another value
//   lost      the line is lost (the pseudo-terminal closed) when the
//             times-th such command arrives, before it is answered
//   stall     at the times-th such command the instrument stops answering
//             for param ticks of 100 ms (default 100, ten seconds), then
//             sends all it held back at once, in order: that command's
//             answer, then the answers to what arrived during the stall
//   otherfirst  at the times-th such memory block request the block before
//             the one asked for comes first, the right one param ticks of
//             100 ms later (default 20); with the program's --in-order the
//             answers after it wait behind it, each a tick after the one
//             before, so they run one behind the requests from there on
//   previousfirst  as otherfirst, but the block asked for before this one
//             comes first (the block after it while the blocks are read
//             from the highest down)
//   drop      the times-th such command's answer is lost on the line (those
//             before and after it are answered): after an otherfirst with
//             --in-order, the answers are in step with the requests again
//   unheard   the times-th such command is lost on its way to the
//             instrument: it never hears it, and nothing answers (the
//             trace still shows it)
//   carriedout  the command is carried out (XC,W erases), and its answer is
//             lost on the line: the PC hears nothing of it
#include "Mv4820Simulator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct SimFaultPlan {
    QList<Mv4820Simulator::Fault> faults;
    std::optional<int> clearBusyChecks;   // XC and XY
    std::optional<int> defaultBusyChecks; // UX
    std::optional<int> zeroBusyChecks;    // SZ
    struct LostLine {
        QByteArray code; // "HC,R"; empty: any command
        int after = 1;   // on the after-th matching command
    };
    QList<LostLine> lostLines;

    // Adds one "CODE:KIND[:times[:param]]"; false (with error) when malformed.
    bool add(const QString& spec, QString* error = nullptr);
    // Gives the simulator its faults and busy counts (lost lines are the
    // line's business).
    void applyTo(Mv4820Simulator& sim) const;
};
