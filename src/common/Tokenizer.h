#pragma once
// clsToken splits one line of text at configured one-character delimiters,
// with quote characters that keep a part whole and comment markers that end
// the line. One instance is configured once and reused for every line of a
// job; the token slots keep what earlier runs left beyond the new count, so a
// caller that reads a fixed slot clears the slots itself.
#include <QString>

#include <array>

class clsToken {
public:
    static constexpr int MaxMarkers = 10;
    static constexpr int SlotCount = 51;

    // Appends one entry while the list holds fewer than ten; more are ignored.
    void AddDelimiters(const QString& delimChara);
    void AddStrings(const QString& delimChara);
    void AddComments(const QString& delimChara);
    void ClearDelimiters();
    void ClearStrings();
    void ClearComments();

    // Entry index when it is below the count, else "".
    QString Delimiters(int index) const;
    // Replaces entry 0 to 9 without changing the count (so an entry at or
    // beyond the count takes no part in a run); other indexes do nothing.
    void setDelimiters(int index, const QString& value);
    QString StringRanges(int index) const;
    void setStringRanges(int index, const QString& value);
    QString Comments(int index) const;
    void setComments(int index, const QString& value);

    int TokenCount() const;
    void setTokenCount(int count);
    // Slot 0 to 49; "" for any other index (slot 50 is kept but not readable).
    QString Tokens(int indexNo) const;
    // Slot 0 to 50; false and no change for any other index.
    bool setTokens(int indexNo, const QString& value);

    QString Source() const;
    // Stores the text and splits it. False when the line held more tokens (or
    // a comment after more tokens) than the 51 slots: the first 51 are kept,
    // TokenCount is 51 and the rest of the line is dropped.
    bool setSource(const QString& source);
    // The same for a part of a longer text (a line of a file): the text is
    // copied into the buffer kept from the last call when it can be.
    bool setSource(QStringView source);

private:
    struct MarkerList {
        std::array<QString, MaxMarkers> entries;
        int count = 0;
        void add(const QString& entry);
        void clear();
        QString get(int index) const;
        void set(int index, const QString& value);
    };
    enum CharClassCode { Plain = 0, Delimiter = 1, Quote = 2, Comment = 3 };
    // The one-character entries of the three lists, looked up per character
    // of a run without going through the lists' texts.
    struct CharClasses {
        struct Mark {
            char16_t ch = 0;
            CharClassCode code = Plain;
        };
        std::array<Mark, 3 * MaxMarkers> marks{};
        int count = 0;
        int of(QChar ch) const;
    };
    CharClasses charClasses() const;

    bool Tokenize();
    int CharClass(QChar ch) const;
    bool storeToken(QString&& token);
    bool storeToken(QStringView run);
    bool hasFreeSlot() const;
    static void assignKeepingBuffer(QString& target, QStringView text);

    QString source_;
    MarkerList delimiters_;
    MarkerList strings_;
    MarkerList comments_;
    std::array<QString, SlotCount> tokens_;
    int tokenCount_ = 0;
};
