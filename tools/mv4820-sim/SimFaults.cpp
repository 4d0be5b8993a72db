/*
 * Turns fault texts from the command line into a plan and hands that plan to a simulator. Each
 * add() checks one text from left to right, code, kind, count and parameter, and files it as a
 * simulator fault, a busy count or a lost line. applyTo() then passes on the faults and busy
 * counts; lost lines stay in the plan for its owner to act on. Texts are added before applyTo(),
 * which copies what the plan holds at that moment.
 */
#include "SimFaults.h"

#include <QStringList>

namespace {

// Also stands in for "all" in a busy count, which has no endless value here.
constexpr int kMaxTimes = 1000000;
// For the kinds that count ticks of 100 ms this allows up to 10,000 seconds.
constexpr int kMaxParam = 100000;

// The result is false in every case, so a caller can store the message and leave in one return
// statement.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// "HC,R" / "HC" / "*" -> "HC,R" / "HC,R" / "".
std::optional<QByteArray> commandHead(const QString& text)
{
    // An empty array inside a set optional means any command; nullopt means the text was
    // malformed. Callers must test the optional, not the array.
    if (text == QLatin1String("*"))
        return QByteArray();
    // Two letters alone mean a read, so a write has to be spelled out, as in "XC,W".
    const QString head = text.size() == 2 ? text + QStringLiteral(",R") : text;
    if (head.size() != 4 || head.at(2) != QLatin1Char(','))
        return std::nullopt;
    // Index 2 is the comma checked above. The others must be ASCII capitals or digits, so
    // toLatin1() below loses nothing.
    for (const int i : {0, 1, 3}) {
        const QChar c = head.at(i);
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return std::nullopt;
    }
    return head.toLatin1();
}

std::optional<int> number(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

// The plan changes only on the paths that return true, so a rejected text leaves it as it was.
bool SimFaultPlan::add(const QString& spec, QString* error)
{
    // The code's own commas do not interfere: "EP,R,0203:delay:2:5" splits into four parts, the
    // first being "EP,R,0203".
    const QStringList parts = spec.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 4)
        return fail(error, QStringLiteral("fault \"%1\" is not CODE:KIND[:times[:param]]").arg(spec.left(60)));
    // "EP,R,0203": only the requests of that memory block count;
    // "XS,R,0005": only those of that station-list entry.
    QString code = parts.at(0).trimmed().toUpper();
    int block = -1;
    // Plain "EP,R" lacks the last comma, skips this branch and keeps block at -1, which matches
    // every block.
    if (code.startsWith(QLatin1String("EP,R,"))) {
        bool ok = false;
        block = code.mid(5).toInt(&ok, 16);
        // Size 9 is the five-character prefix plus four digits. "EP,R,0203" gives 0x203, or 515,
        // below the 1024 blocks.
        if (!ok || code.size() != 9 || block < 0 || block >= Mv4820Simulator::BlockCount)
            return fail(error,
                        QStringLiteral("fault \"%1\": the block after EP,R, is four hexadecimal digits, 0000 to 03FF")
                            .arg(spec.left(60)));
        // commandHead() accepts four characters at most, so the number is cut off here and lives
        // on in block.
        code = code.left(4);
    } else if (code.startsWith(QLatin1String("XS,R,"))) {
        bool ok = false;
        block = code.mid(5).toInt(&ok, 16);
        if (!ok || code.size() != 9 || block < 0 || block >= Mv4820Simulator::ListEntries)
            return fail(error,
                        QStringLiteral("fault \"%1\": the entry after XS,R, is four hexadecimal digits, 0000 to 007F")
                            .arg(spec.left(60)));
        code = code.left(4);
    }
    const auto head = commandHead(code);
    if (!head)
        return fail(error,
                    QStringLiteral("fault \"%1\": \"%2\" is no command code such as HC,R or *")
                        .arg(spec.left(60), parts.at(0).left(20)));
    const QString kind = parts.at(1).trimmed().toLower();

    int times = 1;
    if (parts.size() > 2) {
        const QString t = parts.at(2).trimmed().toLower();
        if (t == QLatin1String("all")) {
            times = -1;
        } else if (const auto n = number(t, -1, kMaxTimes)) {
            times = *n < 0 ? -1 : *n;
        } else {
            return fail(error, QStringLiteral("fault \"%1\": times must be a number or \"all\"").arg(spec.left(60)));
        }
    }
    // Left unset when not given, because the default depends on the kind, which is looked up
    // further down.
    std::optional<int> param;
    if (parts.size() > 3) {
        param = number(parts.at(3).trimmed(), 1, kMaxParam);
        if (!param)
            return fail(error, QStringLiteral("fault \"%1\": param must be 1 to %2").arg(spec.left(60)).arg(kMaxParam));
    }

    using K = Mv4820Simulator::FaultKind;
    static const QList<std::pair<QString, K>> kinds{{QStringLiteral("none"), K::NoAnswer},
                                                    {QStringLiteral("checksum"), K::BadChecksum},
                                                    {QStringLiteral("split"), K::Split},
                                                    {QStringLiteral("cr"), K::BrokenFrame},
                                                    {QStringLiteral("crpause"), K::PauseAtCr},
                                                    {QStringLiteral("delay"), K::Slow},
                                                    {QStringLiteral("refuse"), K::Refuse},
                                                    {QStringLiteral("garbage"), K::Garbage},
                                                    {QStringLiteral("short"), K::ShortFrame},
                                                    {QStringLiteral("echo"), K::EchoMismatch},
                                                    {QStringLiteral("stall"), K::Stall},
                                                    {QStringLiteral("otherfirst"), K::OtherBlockFirst},
                                                    {QStringLiteral("previousfirst"), K::PreviousBlockFirst},
                                                    {QStringLiteral("drop"), K::LostAnswer},
                                                    {QStringLiteral("unheard"), K::Unheard},
                                                    {QStringLiteral("carriedout"), K::CarriedOutAnswerLost}};
    // "busy" and "lost" are not in this table, since they become plan fields of their own; they
    // fall through to the checks after the loop.
    for (const auto& [name, k] : kinds) {
        if (kind != name)
            continue;
        // These kinds act on the times-th match, so 0 or "all" would name no occurrence.
        const bool counted = k == K::Stall || k == K::OtherBlockFirst || k == K::PreviousBlockFirst
            || k == K::LostAnswer || k == K::Unheard;
        if (counted && times < 1)
            return fail(error, QStringLiteral("fault \"%1\": %2 needs a count of 1 or more").arg(spec.left(60), kind));
        // A stall of ten seconds by default: longer than the link's reply
        // time-out and its wait for a quiet line together.
        const int defaultParam = k == K::Split                      ? 1
            : k == K::Slow || k == K::PauseAtCr                     ? 10
            : k == K::Stall                                         ? 100
            : k == K::OtherBlockFirst || k == K::PreviousBlockFirst ? 20
                                                                    : 0;
        // "HC,R:delay" is stored with times 1 and param 10, a delay of one second;
        // "HC,R:delay:3:25" with times 3 and param 25.
        faults.append({*head, k, times, param.value_or(defaultParam), block});
        return true;
    }
    if (kind == QLatin1String("busy")) {
        // Only the two letters count, so "XC" and "XC,W" set the same value. XC and XY share one
        // count, and a later text replaces an earlier one, whereas faults add up.
        const QByteArray code = head->left(2);
        const int checks = times < 0 ? kMaxTimes : times;
        if (code == "XC" || code == "XY")
            clearBusyChecks = checks;
        else if (code == "UX")
            defaultBusyChecks = checks;
        else if (code == "SZ")
            zeroBusyChecks = checks;
        else
            return fail(error, QStringLiteral("fault \"%1\": busy applies to XC, XY, UX or SZ").arg(spec.left(60)));
        return true;
    }
    if (kind == QLatin1String("lost")) {
        if (times < 1)
            return fail(error, QStringLiteral("fault \"%1\": lost needs a count of 1 or more").arg(spec.left(60)));
        lostLines.append({*head, times});
        return true;
    }
    return fail(error, QStringLiteral("fault \"%1\": unknown kind \"%2\"").arg(spec.left(60), kind.left(20)));
}

void SimFaultPlan::applyTo(Mv4820Simulator& sim) const
{
    // Faults are appended in the order given, so applying a plan twice to one simulator adds them
    // twice.
    for (const Mv4820Simulator::Fault& fault : faults)
        sim.addFault(fault);
    // An unset count leaves the simulator's own value alone; a count of 0 is set and passed on.
    if (clearBusyChecks)
        sim.setClearBusyChecks(*clearBusyChecks);
    if (defaultBusyChecks)
        sim.setDefaultBusyChecks(*defaultBusyChecks);
    if (zeroBusyChecks)
        sim.setZeroBusyChecks(*zeroBusyChecks);
}
