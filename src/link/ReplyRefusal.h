#pragma once
// Why the link refused an answer of the instrument. Most refusals are a
// spoilt or unexpected answer, which asking again may cure. Two are not: the
// instrument holds a text (an ID, a list entry) whose bytes the line cannot
// carry, and answers the same each time. A comma or a CR inside an ID splits
// its answer into fields, so the ID cannot be read as one; a byte that ends a
// frame (EOT, ETB) inside a text cuts its answer short there. Those are told
// with the text and what to change on the instrument, never as a fault that
// another download could mend.
#include <QByteArray>
#include <QString>

struct ReplyRefusal {
    enum class Kind {
        None,
        // The fields are not as the answer to the request has them.
        Fields,
        // The instrument answered NAK.
        Nak,
        // An ID holds a field separator (`separator`: a comma or a CR).
        SeparatorInText,
        // A text holds a byte that ends a frame: its answer is cut short.
        FrameEndInText,
    };
    // The text of the instrument a read asks for.
    enum class Text {
        None,
        UserId,
        StationId,
        SerialNo,
        ManufactureNo,
        StationListEntry, // `entry` 0 to 127
        UserListEntry,
    };

    Kind kind = Kind::None;
    QByteArray code; // of the reply refused ("XS,R")
    Text text = Text::None;
    int entry = -1;
    char separator = ',';

    // The instrument answers so whatever the link does: asking again, or
    // downloading again, ends the same way until the text is changed on the
    // instrument.
    bool lasting() const { return kind == Kind::SeparatorInText || kind == Kind::FrameEndInText; }

    // In English, for the serial log ("reply to XS,R refused: ...").
    QString logText() const;

    bool operator==(const ReplyRefusal&) const = default;
};
