// The simulator's state file and its command-line faults: what a tester
// writes is what the simulated instrument answers, and a bad file or fault is
// turned away with a message instead of a half-applied state.
#include "SimState.h"
#include "Mv4820Simulator.h"
#include "SimFaults.h"
#include "link/LinkFrame.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Parses text that a test expects to be good. The folder "/base" stands in for the place of the
// state file, so relative paths in the text resolve against it.
SimState parsed(const QByteArray& json)
{
    QString error;
    const auto state = SimStateFile::parse(json, QStringLiteral("/base"), &error);
    EXPECT_TRUE(state) << error.toStdString();
    // A refused text has already been reported by the check above. Falling back to a default state
    // lets the caller go on to its own checks without reading an empty optional.
    return state.value_or(SimState{});
}

TEST(SimStateFile, TheExampleReproducesTheBuiltInInstrument)
{
    QString error;
    const auto state = SimStateFile::load(QStringLiteral(MV4820_SIM_STATE_EXAMPLE), &error);
    ASSERT_TRUE(state) << error.toStdString();
    Mv4820Simulator fromFile;
    // Moves the simulator away from its defaults first. Without this, the comparison below would
    // pass even if applyTo did nothing, as both simulators would still hold their built-in values.
    fromFile.setReg("IN", "changed");
    fromFile.setGasDescriptor(4, "CHANGED");
    ASSERT_TRUE(state->applyTo(fromFile, &error)) << error.toStdString();
    const Mv4820Simulator builtIn;
    for (const QByteArray code :
         {"IN", "HN", "XZ", "XS", "RC", "VP", "GJ", "A1", "A2", "SA", "AS", "AW", "SO", "BO", "AP", "SD", "DN"})
        EXPECT_EQ(fromFile.reg(code), builtIn.reg(code)) << code.constData();
    // Entries come back at their fixed width of 16 bytes, padded with spaces: TANK-3 NORTH is 12
    // characters, so four spaces follow.
    EXPECT_EQ(fromFile.stationEntry(2), QByteArray("TANK-3 NORTH    "));
    EXPECT_EQ(fromFile.userEntry(2), QByteArray("J.SMITH         "));
    // Entries past the list are empty, not the built-in ones.
    EXPECT_EQ(fromFile.stationEntry(4), QByteArray(16, ' '));
    EXPECT_EQ(fromFile.userEntry(127), QByteArray(16, ' '));
}

TEST(SimStateFile, NamedEntriesBecomeTheInstrumentsFields)
{
    // IN is set twice on purpose, raw under registers and by name under identity, to pin down
    // which one wins. XP has no named entry here and must come through as written.
    const SimState state = parsed(R"({
        "registers": {"IN": "overridden", "XP": "0078"},
        "identity": {"serialNo": "SN-77"},
        "gases": [null, {"name": "NH3", "fullScale": "100", "step": "1", "unit": "ppm"}],
        "alarms": {"A1": ["1.5"]},
        "clock": {"text": "991399999999", "offsetSeconds": -3600},
        "bumpTest": [{"time": "150101120000", "readings": ["PASS", "1"]}],
        "image": "images/x.dat"})");
    // The named serial number beats the raw register, and is padded on the right to the 20 bytes
    // of the field.
    EXPECT_EQ(state.registers.value("IN"), QByteArray("SN-77").leftJustified(20, ' '));
    EXPECT_EQ(state.registers.value("XP"), QByteArray("0078"));
    // An alarm list has five places of five characters, joined by commas. "1.5" is right-aligned
    // to "  1.5", and the four places not given are filled with asterisks.
    EXPECT_EQ(state.registers.value("A1"), QByteArray("  1.5,*****,*****,*****,*****"));
    // Each record is a 12-digit time and two readings right-aligned to five characters, so PASS
    // and 1 become " PASS" and "    1". The register holds five records with commas only between
    // them; the four not given get the time 000101000000 and ten dashes.
    EXPECT_EQ(state.registers.value("BO"),
              QByteArray("150101120000 PASS    1,") + "000101000000----------,"
                  + "000101000000----------,000101000000----------," + "000101000000----------");
    // Two gases are given, yet the list is filled up to five.
    ASSERT_EQ(state.gases.size(), 5);
    // A null gas still keeps its place, as 25 asterisks, so the gas after it stays at index 1.
    EXPECT_EQ(state.gases.at(0).second, QByteArray(25, '*'));
    // Full scale and step are right-aligned to five characters each ("  100", "    1"), while the
    // name and the unit are left-aligned. The result is 25 bytes, the same length as an unused
    // place.
    EXPECT_EQ(state.gases.at(1).second, QByteArray("NH3          100    1ppm "));
    EXPECT_EQ(state.clockText, QByteArray("991399999999")); // kept invalid: the instrument may hold one
    EXPECT_EQ(state.clockOffsetSeconds, -3600);
    // Parsing only resolves the path, here to /base/images/x.dat, and does not ask for the file to
    // exist. A missing image shows up when the state is applied, as checked below.
    EXPECT_EQ(state.imagePath, QDir(QStringLiteral("/base")).absoluteFilePath(QStringLiteral("images/x.dat")));

    Mv4820Simulator sim;
    QString error;
    EXPECT_FALSE(state.applyTo(sim, &error)); // the image is not there
    EXPECT_TRUE(error.contains(QStringLiteral("x.dat")));
}

// An instrument's lists and its own texts hold whatever wrote them: each
// character up to U+00FF is one byte, control bytes and commas included.
TEST(SimStateFile, ListEntriesAndIdentityTextsTakeAnyBytes)
{
    const SimState state = parsed(R"({"stations": ["M\u00dcHLE-5", "PLANT\u00a0A", "a,\u0001\u00ff"],
        "identity": {"stationId": "M\u00dcHLE", "userId": "J\u00fcrgen", "serialNo": "SN,1\u0004",
                     "hardwareNo": "H\u00e9"}})");
    // Padding counts bytes after the conversion: the umlaut is the one byte DC, so five bytes are
    // followed by 11 spaces.
    EXPECT_EQ(state.registers.value("XS"), QByteArray("M\xDCHLE").leftJustified(16, ' '));
    EXPECT_EQ(state.registers.value("XZ"), QByteArray("J\xFCrgen").leftJustified(16, ' '));
    EXPECT_EQ(state.registers.value("IN"), QByteArray("SN,1\x04").leftJustified(20, ' '));
    EXPECT_EQ(state.registers.value("HN"), QByteArray("H\xE9").leftJustified(20, ' '));
    EXPECT_EQ(state.stations.value(0), QByteArray("M\xDCHLE-5").leftJustified(16, ' '));
    // The literal is split after \xA0 because a hex escape takes in every hex digit that follows,
    // and the letter A would be read as part of it.
    EXPECT_EQ(state.stations.value(1),
              QByteArray("PLANT\xA0"
                         "A")
                  .leftJustified(16, ' '));
    EXPECT_EQ(state.stations.value(2), QByteArray("a,\x01\xFF").leftJustified(16, ' '));
}

TEST(SimStateFile, BadDocumentsAreTurnedAwayWithTheirPlace)
{
    // Each row pairs a text with a part of the message it must produce, mostly the path to the
    // entry, such as gases[0].name. Several rows sit just past a limit: 21 characters for a
    // 20-character serial number, six gases for five places. 1e300 has no fraction but is still
    // refused as an offset.
    const struct {
        const char* json;
        const char* mentions;
    } cases[] = {
        {"", "not JSON"},
        {"{\"identity\": {\"serialNo\": \"x\"", "not JSON"},
        {"[1, 2]", "must be an object"},
        {"{\"colour\": 1}", "unknown entry \"colour\""},
        {"{\"identity\": {\"serialNo\": 42}}", "identity.serialNo: must be a text"},
        {"{\"identity\": {\"serialNo\": \"123456789012345678901\"}}", "identity.serialNo: longer than 20"},
        {"{\"identity\": {\"userId\": \"\\u0100\"}}", "identity.userId: holds a character beyond one byte"},
        {"{\"identity\": {\"version\": \"a,b\"}}", "identity.version: holds a character"},
        {"{\"identity\": {\"romNumber\": \"abc\"}}", "identity.romNumber: must be a positive number"},
        {"{\"registers\": {\"abc\": \"1\"}}", "registers.abc: is no two-letter command code"},
        {"{\"options\": {\"AP\": []}}", "options.AP: must be a text"},
        {"{\"gases\": [null, null, null, null, null, null]}", "gases: holds more than 5"},
        {"{\"gases\": [{\"name\": \"\", \"fullScale\": \"1\", \"step\": \"1\", \"unit\": \"ppm\"}]}",
         "gases[0].name: is empty"},
        {"{\"gases\": [{\"name\": \"CO\", \"fullScale\": \"100000\", \"step\": \"1\", \"unit\": \"ppm\"}]}",
         "gases[0].fullScale: longer than 5"},
        {"{\"gases\": [{\"name\": \"CO\"}]}", "gases[0].fullScale: must be a text"},
        {"{\"alarms\": {\"ZZ\": []}}", "unknown entry \"ZZ\""},
        {"{\"stations\": \"ST1\"}", "stations: must be a list"},
        {"{\"users\": [\"12345678901234567\"]}", "users[0]: longer than 16"},
        {"{\"stations\": [\"\\u0100\"]}", "stations[0]: holds a character beyond one byte"},
        {"{\"clock\": {\"offsetSeconds\": 1.5}}", "clock.offsetSeconds: must be a whole number"},
        {"{\"clock\": {\"offsetSeconds\": 1e300}}", "clock.offsetSeconds: must be a whole number"},
        {"{\"clock\": {\"text\": \"9901\"}}", "clock.text: must be 12 characters"},
        {"{\"calibration\": [{\"time\": \"150101120000\", \"readings\": [\"1\"]}]}",
         "calibration[0].readings: must hold two"},
        {"{\"image\": \"\"}", "image: is empty"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(SimStateFile::parse(QByteArray(c.json), QStringLiteral("/"), &error)) << c.json;
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions))) << c.json << " -> " << error.toStdString();
    }
    // This text is well-formed JSON with a valid command code, so its size is what sets it apart:
    // the filler alone is MaxBytes long, and the text around it adds 25 bytes.
    const QByteArray huge = "{\"registers\": {\"DN\": \"" + QByteArray(SimStateFile::MaxBytes, 'x') + "\"}}";
    QString error;
    EXPECT_FALSE(SimStateFile::parse(huge, QStringLiteral("/"), &error));
    EXPECT_FALSE(SimStateFile::load(QStringLiteral("/no/such/state.json"), &error));
}

TEST(SimFaultPlan, SpecsBecomeSimulatorFaults)
{
    using K = Mv4820Simulator::FaultKind;
    // A spec reads code:kind:times:param, the last two optional. The code is upper-cased and gets
    // ",R" when it names no direction, and "*" becomes an empty code. Times defaults to 1 and
    // "all" becomes -1. The default param depends on the kind: 1 for split, 10 for crpause and
    // delay, 100 for stall.
    const struct {
        const char* spec;
        QByteArray code;
        K kind;
        int times;
        int param;
    } cases[] = {
        {"HC,R:none", "HC,R", K::NoAnswer, 1, 0},
        {"vp:checksum:3", "VP,R", K::BadChecksum, 3, 0},
        {"*:split", "", K::Split, 1, 1},
        {"EP,R:split:all:7", "EP,R", K::Split, -1, 7},
        {"RC:cr:2", "RC,R", K::BrokenFrame, 2, 0},
        {"XS:crpause", "XS,R", K::PauseAtCr, 1, 10},
        {"IN:delay", "IN,R", K::Slow, 1, 10},
        {"XC,W:refuse:-1", "XC,W", K::Refuse, -1, 0},
        {"GJ:garbage", "GJ,R", K::Garbage, 1, 0},
        {"EP:short", "EP,R", K::ShortFrame, 1, 0},
        {"AP,W:echo", "AP,W", K::EchoMismatch, 1, 0},
        {"EP,R:stall:257", "EP,R", K::Stall, 257, 100},
        {"EP:stall:3:95", "EP,R", K::Stall, 3, 95},
        {"EP,R:otherfirst:513:3", "EP,R", K::OtherBlockFirst, 513, 3},
        {"EP:drop:769", "EP,R", K::LostAnswer, 769, 0},
        {"XC,W:carriedout", "XC,W", K::CarriedOutAnswerLost, 1, 0},
        {"EP,R:unheard:2", "EP,R", K::Unheard, 2, 0},
        {"XS,R,0005:drop:2", "XS,R", K::LostAnswer, 2, 0},
    };
    for (const auto& c : cases) {
        SimFaultPlan plan;
        QString error;
        ASSERT_TRUE(plan.add(QString::fromLatin1(c.spec), &error)) << c.spec << ": " << error.toStdString();
        ASSERT_EQ(plan.faults.size(), 1) << c.spec;
        const auto& f = plan.faults.first();
        EXPECT_EQ(f.code, c.code) << c.spec;
        EXPECT_EQ(f.kind, c.kind) << c.spec;
        EXPECT_EQ(f.times, c.times) << c.spec;
        EXPECT_EQ(f.param, c.param) << c.spec;
        // Only the last row names a block: 0005 is taken out of the code and kept as 5. Faults
        // without a block carry -1.
        EXPECT_EQ(f.block, QByteArray(c.spec).startsWith("XS,R,0005") ? 5 : -1) << c.spec;
    }

    // One plan takes all four specs here, to show that busy and lost settings go to fields of
    // their own. The code picks the busy counter (XC, UX or SZ), and a count of 0 is accepted.
    SimFaultPlan plan;
    ASSERT_TRUE(plan.add(QStringLiteral("XC:busy:4")));
    ASSERT_TRUE(plan.add(QStringLiteral("UX,C:busy:2")));
    ASSERT_TRUE(plan.add(QStringLiteral("SZ:busy:0")));
    ASSERT_TRUE(plan.add(QStringLiteral("EP:lost:3")));
    EXPECT_EQ(plan.clearBusyChecks, 4);
    EXPECT_EQ(plan.defaultBusyChecks, 2);
    EXPECT_EQ(plan.zeroBusyChecks, 0);
    ASSERT_EQ(plan.lostLines.size(), 1);
    EXPECT_EQ(plan.lostLines.first().code, QByteArray("EP,R"));
    EXPECT_EQ(plan.lostLines.first().after, 3);
    EXPECT_TRUE(plan.faults.isEmpty());
}

TEST(SimFaultPlan, MalformedSpecsAreRefused)
{
    // Some kinds are stricter than others: none, split and refuse may use "all" or -1, but stall
    // and drop need a definite count from 1 up. A block must be written with four digits, so 5 is
    // refused where 0005 is accepted.
    for (const char* spec : {"",
                             "HC",
                             "HC:",
                             "HC:none:1:2:3",
                             "HCX:none",
                             "H,R:none",
                             "hc;r:none",
                             "HC:melt",
                             "HC:none:x",
                             "HC:none:1:0",
                             "HC:split:1:999999",
                             "HC:busy:2",
                             "HC:lost:0",
                             "HC:lost:all",
                             "EP:stall:0",
                             "EP:stall:all",
                             "EP:drop:0",
                             "EP:drop:all",
                             "EP:unheard:all",
                             "XS,R,0080:drop:1",
                             "XS,R,5:drop:1"}) {
        SimFaultPlan plan;
        QString error;
        EXPECT_FALSE(plan.add(QString::fromLatin1(spec), &error)) << spec;
        EXPECT_FALSE(error.isEmpty()) << spec;
        // A refused spec must leave no trace in the plan, neither a fault nor a lost line.
        EXPECT_TRUE(plan.faults.isEmpty() && plan.lostLines.isEmpty()) << spec;
    }
}

// A stall holds the answer to the command it falls on and to every command
// after it, then lets them all go at once, in the order they were asked for.
TEST(SimulatorStall, HeldAnswersComeOutInOrderWhenTheStallEnds)
{
    Mv4820Simulator sim;
    QList<QByteArray> out;
    QObject::connect(&sim, &Mv4820Simulator::output, [&](const QByteArray& bytes) { out << bytes; });
    // For a stall the count says which matching command it falls on, here the second VP,R, and the
    // last number is how many ticks it lasts.
    sim.addFault({"VP,R", Mv4820Simulator::FaultKind::Stall, 2, 5});
    sim.receive(LinkFrame::build("VP,R,", LinkFrame::EOT));
    ASSERT_EQ(out.size(), 1); // the first is answered at once
    sim.receive(LinkFrame::build("VP,R,", LinkFrame::EOT));
    // The fault names only VP,R, yet this RC,R must be held too, or its answer would overtake the
    // one asked for before it.
    sim.receive(LinkFrame::build("RC,R,", LinkFrame::EOT));
    for (int tick = 1; tick < 5; ++tick) {
        sim.tick();
        EXPECT_TRUE(sim.stalled()) << tick;
        EXPECT_EQ(out.size(), 1) << tick;
    }
    // The fifth tick ends the stall. The two held answers join the first one, which makes three.
    sim.tick();
    EXPECT_FALSE(sim.stalled());
    ASSERT_EQ(out.size(), 3);
    EXPECT_TRUE(out.at(1).contains("VP,R,482010"));
    EXPECT_TRUE(out.at(2).contains("RC,R,"));
    // Only once: the next command is answered at once.
    sim.receive(LinkFrame::build("VP,R,", LinkFrame::EOT));
    EXPECT_EQ(out.size(), 4);
}

} // namespace

// An instrument that answers in order: the block asked for at the third
// request comes late, behind the block before it, and the answers after it
// wait behind it, so each request gets the answer to the one before, until
// the answer to the sixth request is lost and they are in step again.
TEST(SimulatorInOrder, ALateBlockShiftsTheAnswersUntilOneIsLost)
{
    Mv4820Simulator sim;
    QByteArray memory;
    // Fills each block with its own number, so the first byte of an answer tells which block it
    // came from.
    for (int block = 0; block < Mv4820Simulator::BlockCount; ++block)
        memory += QByteArray(Mv4820Simulator::BlockSize, char(block));
    sim.setImage(memory);
    sim.setAnswersInOrder(true);
    sim.addFault({"EP,R", Mv4820Simulator::FaultKind::OtherBlockFirst, 3, 2});
    sim.addFault({"EP,R", Mv4820Simulator::FaultKind::LostAnswer, 6, 0});
    QByteArray received;
    QObject::connect(&sim, &Mv4820Simulator::output, [&](const QByteArray& bytes) { received += bytes; });
    QList<int> answered;
    for (int block = 0; block < 8; ++block) {
        received.clear();
        sim.receive(LinkFrame::build("EP,R," + LinkFrame::blockNumber(block), LinkFrame::EOT));
        // A late answer needs ticks before it comes out. The loop stops once a whole block has
        // arrived, and the limit of ten keeps a lost answer from hanging the test.
        for (int tick = 0; tick < 10 && received.size() < Mv4820Simulator::BlockSize; ++tick)
            sim.tick();
        ASSERT_EQ(received.size(), Mv4820Simulator::BlockSize) << block;
        answered << int(received.at(0));
    }
    // Request three asks for block 2 and gets 1 again; requests four to six ask for 3, 4 and 5 and
    // get 2, 3 and 4. The answer with block 5 is the lost one, so it never appears, and requests
    // seven and eight get their own blocks 6 and 7.
    EXPECT_EQ(answered, QList<int>({0, 1, 1, 2, 3, 4, 6, 7}));
    // Nothing may be left waiting, or a later request would still be answered out of step.
    EXPECT_FALSE(sim.hasDelayedOutput());
}
