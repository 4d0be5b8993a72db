#pragma once
// Decodes one reply of the instrument: its reply table names, for each reply
// code, the handler that checks the fields (every one bounds-checked) and
// stores what they carry in the instrument model, and what of its request
// the reply names again. What a reply tells the link itself (a completion
// check's answer, a calibration result, the probe answered, live readings,
// a memory-list line) it hands back (LinkNews), for the link to keep.
#include "link/ReplyRefusal.h"
#include "model/clsInstrument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class LinkReplyDecoder {
public:
    // What a reply of a code names again of its request, so that a late
    // answer to an earlier request of the same code is never taken for the
    // answer awaited. An entry is four hexadecimal digits in the first field.
    enum class Names {
        Nothing,
        // A list or library entry, followed by its text; a field alone is the
        // user ID (sent and echoed padded, read back as one field), no entry.
        Entry,
        // A station list entry, or "****" for the station's own ID.
        EntryOrOwnId,
    };

    // The text of the instrument a read asks for, by its request ("XS,R,****"
    // the station's own ID, "XS,R,0005" entry 5 of its list); Text::None for
    // a read of anything else.
    struct TextRead {
        ReplyRefusal::Text text = ReplyRefusal::Text::None;
        int entry = -1;
    };
    static TextRead textRead(const QByteArray& request);

    // What a good reply tells the link itself, beyond the model.
    struct LinkNews {
        // A completion check's answer: ACK when the work has finished.
        std::optional<bool> ack;
        // The zero calibration's result (empty when the instrument gave none
        // yet), the span calibration's.
        std::optional<QString> zeroResult;
        std::optional<QString> spanResult;
        // The probe was answered by an MV-4820.
        bool probeAnswered = false;
        // Live readings came; the model holds them.
        bool readingsAnswered = false;
        // A memory-list reply: the block it lists and its hexadecimal digits.
        std::optional<std::pair<qint64, QByteArray>> memoryList;
    };

    // `request`: the frame sent last; `resultChar` the reply's result mark;
    // `fields` as ReplyFields splits them; `whole` the fields as they came
    // (ReplyFields::wholeFields), before anything was dropped or CRs made
    // commas.
    LinkReplyDecoder(clsInstrument& model, const QByteArray& request, const QByteArray& frame, char resultChar,
                     const QByteArray& fields, const std::optional<QByteArray>& whole);

    bool decode(const QByteArray& code);
    // Why a text the reply holds cannot be read, when that refused it.
    const std::optional<ReplyRefusal>& refusal() const { return refusal_; }
    const LinkNews& news() const { return news_; }
    // What the reply table says a reply of the code names of its request;
    // Nothing for a code it lacks.
    static Names namesOf(const QByteArray& code);

private:
    struct Rule;
    // One field of a text answer as it came, and where it begins in the
    // fields.
    struct WholeField {
        QByteArray bytes;
        qsizetype at = 0;
    };
    using Setter16 = void (clsInstrument::*)(qint16);
    using Getter16 = qint16 (clsInstrument::*)() const;
    using FlagSetter = void (clsInstrument::*)(bool);
    using GasSetter = void (clsInstrument::*)(int, float);
    using GasFlagSetter = void (clsInstrument::*)(int, bool);
    using TextSetter = void (clsInstrument::*)(const QString&);
    using TextGetter = QString (clsInstrument::*)() const;

    // The row of the reply table for a code; null for a code it lacks.
    static const Rule* ruleFor(const QByteArray& code);
    static bool accepted(LinkReplyDecoder&) { return true; }
    static QList<WholeField> splitWhole(const QByteArray& fields);

    QByteArray tok(int n) const { return n >= 0 && n < tokens_.size() ? tokens_.at(n) : QByteArray(); }
    int count() const { return int(tokens_.size()); }
    // An ID that takes the fields from `first` on: one field at most (none:
    // an empty ID). Read whole, as the logs' IDs are read from the memory,
    // byte for byte; more fields are an ID that holds a separator, which no
    // answer carries as one text.
    std::optional<QString> ownId(int first, ReplyRefusal::Text text);
    static void log(const QString& line);

    bool romNumber();
    bool identity(TextSetter set, FlagSetter clear, ReplyRefusal::Text text);
    bool sumNumber();
    bool specType();
    bool flowLevel();
    bool bumpLimit();
    bool ackNoted();
    bool notRefused();
    bool clockEcho();
    bool identityCompare(TextGetter get);
    bool specTypeCompare();
    bool gasValuesEcho();
    bool flowLevelCompare();
    bool gasSwitchesEcho();
    bool lineItemAt();
    bool calibrationFields();
    bool decimalOption(Setter16 set, FlagSetter clear);
    bool hexOption(Setter16 set, FlagSetter clear);
    bool switchOption(Setter16 set, FlagSetter clear);
    bool gasValues(GasSetter set, GasFlagSetter clear, clsInstrument::Member level);
    bool listEntry(bool station);
    bool clock();
    bool gasList();
    bool analogValues();
    bool rangedField(int token, int highest, Setter16 set, FlagSetter clear);
    bool bumpSettings();
    bool bumpLimitDecimal(Setter16 set, FlagSetter clear, bool asSwitch);
    bool history(bool bump);
    void historyField(int gas, const QByteArray& field, bool bump);
    bool liveReadings();
    bool probe();
    bool ackTested();
    bool zeroCheck();
    bool spanResult();
    bool decimalCompare(Getter16 get);
    bool hexCompare(Getter16 get);
    bool switchCompare(Getter16 get);
    bool barHoleSettings();
    bool gasSwitches(bool overScale);
    bool lineItem(int index, bool selected);
    bool memoryList();

    clsInstrument& m_;
    const QByteArray& request_;
    const QByteArray& frame_;
    const char result_;
    const QList<QByteArray> tokens_;
    const std::optional<QByteArray> whole_;
    const QList<WholeField> wholeFields_;
    std::optional<ReplyRefusal> refusal_;
    LinkNews news_;
};
