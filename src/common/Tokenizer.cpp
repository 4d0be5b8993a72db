#include "common/Tokenizer.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

void clsToken::MarkerList::add(const QString& entry)
{
    if (count < MaxMarkers)
        entries[static_cast<size_t>(count++)] = entry;
}

void clsToken::MarkerList::clear()
{
    for (QString& entry : entries)
        entry.clear();
    count = 0;
}

QString clsToken::MarkerList::get(int index) const
{
    if (index < 0 || index >= count)
        return {};
    return entries[static_cast<size_t>(index)];
}

void clsToken::MarkerList::set(int index, const QString& value)
{
    if (index >= 0 && index < MaxMarkers)
        entries[static_cast<size_t>(index)] = value;
}

void clsToken::AddDelimiters(const QString& delimChara)
{
    delimiters_.add(delimChara);
}

void clsToken::AddStrings(const QString& delimChara)
{
    strings_.add(delimChara);
}

void clsToken::AddComments(const QString& delimChara)
{
    comments_.add(delimChara);
}

void clsToken::ClearDelimiters()
{
    delimiters_.clear();
}

void clsToken::ClearStrings()
{
    strings_.clear();
}

void clsToken::ClearComments()
{
    comments_.clear();
}

QString clsToken::Delimiters(int index) const
{
    return delimiters_.get(index);
}

void clsToken::setDelimiters(int index, const QString& value)
{
    delimiters_.set(index, value);
}

QString clsToken::StringRanges(int index) const
{
    return strings_.get(index);
}

void clsToken::setStringRanges(int index, const QString& value)
{
    strings_.set(index, value);
}

QString clsToken::Comments(int index) const
{
    return comments_.get(index);
}

void clsToken::setComments(int index, const QString& value)
{
    comments_.set(index, value);
}

int clsToken::TokenCount() const
{
    return tokenCount_;
}

void clsToken::setTokenCount(int count)
{
    tokenCount_ = count;
}

QString clsToken::Tokens(int indexNo) const
{
    if (indexNo < 0 || indexNo >= SlotCount - 1)
        return {};
    return tokens_[static_cast<size_t>(indexNo)];
}

bool clsToken::setTokens(int indexNo, const QString& value)
{
    if (indexNo < 0 || indexNo >= SlotCount)
        return false;
    tokens_[static_cast<size_t>(indexNo)] = value;
    return true;
}

QString clsToken::Source() const
{
    return source_;
}

bool clsToken::setSource(const QString& source)
{
    source_ = source;
    return Tokenize();
}

bool clsToken::setSource(QStringView source)
{
    assignKeepingBuffer(source_, source);
    return Tokenize();
}

void clsToken::assignKeepingBuffer(QString& target, QStringView text)
{
    // A job splits line after line: the buffer of the last line's text is
    // written over when no copy of it is held elsewhere and it is large
    // enough, instead of a new text per line and per token.
    const bool overlaps =
        !text.isEmpty() && text.data() >= target.constData() && text.data() < target.constData() + target.capacity();
    if (text.isEmpty() || overlaps || !target.isDetached() || target.capacity() < text.size()) {
        target = text.toString();
        return;
    }
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.begin());
}

int clsToken::CharClass(QChar ch) const
{
    return charClasses().of(ch);
}

bool clsToken::storeToken(QString&& token)
{
    if (!hasFreeSlot())
        return false;
    tokens_[static_cast<size_t>(tokenCount_++)] = std::move(token);
    return true;
}

bool clsToken::storeToken(QStringView run)
{
    if (!hasFreeSlot())
        return false;
    assignKeepingBuffer(tokens_[static_cast<size_t>(tokenCount_++)], run);
    return true;
}

bool clsToken::hasFreeSlot() const
{
    if (tokenCount_ >= 0 && tokenCount_ < SlotCount)
        return true;
    // The line itself is not logged: it may carry a password.
    qWarning("Line holds more than %d tokens; the rest is dropped.", SlotCount);
    return false;
}

clsToken::CharClasses clsToken::charClasses() const
{
    // In the order CharClass tries them: the later list wins.
    CharClasses classes;
    const auto addList = [&classes](const MarkerList& list, CharClassCode code) {
        for (int i = 0; i < list.count; ++i) {
            const QString& entry = list.entries[static_cast<size_t>(i)];
            if (entry.size() == 1)
                classes.marks[static_cast<size_t>(classes.count++)] = {entry.at(0).unicode(), code};
        }
    };
    addList(comments_, Comment);
    addList(strings_, Quote);
    addList(delimiters_, Delimiter);
    return classes;
}

int clsToken::CharClasses::of(QChar ch) const
{
    for (int i = 0; i < count; ++i)
        if (marks[static_cast<size_t>(i)].ch == ch.unicode())
            return marks[static_cast<size_t>(i)].code;
    return Plain;
}

bool clsToken::Tokenize()
{
    tokenCount_ = 0;
    // A token is the characters from runStart on, after `pending` (which holds
    // what came before a doubled quote). Whole runs are copied at once: a line
    // is split far more often than a token holds a doubled quote.
    const QStringView source(source_);
    const CharClasses classes = charClasses();
    // Only the marker characters shape the tokens: each is found with a
    // search of the text (where each one next stands is kept), so the
    // characters between them are never looked at one by one.
    std::array<qsizetype, 3 * MaxMarkers> nextAt;
    nextAt.fill(-2); // not looked for yet; -1: none left
    const auto nextMarker = [&](qsizetype from) {
        qsizetype nearest = -1;
        for (int k = 0; k < classes.count; ++k) {
            qsizetype& at = nextAt[static_cast<size_t>(k)];
            if (at != -1 && at < from)
                at = source.indexOf(QChar(classes.marks[static_cast<size_t>(k)].ch), from);
            if (at >= 0 && (nearest < 0 || at < nearest))
                nearest = at;
        }
        return nearest;
    };
    QString pending;
    qsizetype runStart = 0;
    // Stores the token that ends at `end`; an empty one only when asked.
    const auto storeTo = [&](qsizetype end, bool keepEmpty) {
        const QStringView run = source.sliced(runStart, end - runStart);
        if (!pending.isEmpty()) {
            pending.append(run);
            return storeToken(std::exchange(pending, QString()));
        }
        if (!run.isEmpty())
            return storeToken(run);
        return !keepEmpty || storeToken(QString());
    };
    bool inQuotes = false;
    for (qsizetype i = nextMarker(0); i >= 0; i = nextMarker(i + 1)) {
        const QChar ch = source.at(i);
        switch (classes.of(ch)) {
        case Delimiter:
            if (!inQuotes) {
                if (!storeTo(i, false))
                    return false;
                runStart = i + 1;
            }
            break;
        case Quote:
            // Inside a quoted part a doubled quote character stands for one
            // (how a text holding the quote character is written).
            if (inQuotes && i + 1 < source.size() && source.at(i + 1) == ch) {
                pending.append(source.sliced(runStart, i + 1 - runStart));
                ++i;
                runStart = i + 1;
                break;
            }
            // Text gathered since the last delimiter is dropped when a quoted
            // part begins; any quote character closes it, even an empty one.
            if (inQuotes && !storeTo(i, true))
                return false;
            inQuotes = !inQuotes;
            pending.clear();
            runStart = i + 1;
            break;
        case Comment:
            if (inQuotes)
                break;
            // The comment goes to the slot after the last token, uncounted.
            if (tokenCount_ >= SlotCount) {
                qWarning("Line holds more than %d tokens; its comment is dropped.", SlotCount);
                return false;
            }
            tokens_[static_cast<size_t>(tokenCount_)] = source_.mid(i + 1);
            return true;
        default:
            break;
        }
    }
    return storeTo(source.size(), false);
}
