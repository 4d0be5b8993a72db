#include "common/Tokenizer.h"

#include <QtGlobal>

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

bool clsToken::MarkerList::contains(QChar ch) const
{
    for (int i = 0; i < count; ++i) {
        const QString& entry = entries[static_cast<size_t>(i)];
        // Entries are single characters; an entry of another length never matches.
        if (entry.size() == 1 && entry.at(0) == ch)
            return true;
    }
    return false;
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

int clsToken::CharClass(QChar ch) const
{
    // The later list wins: comment marker over quote character over delimiter.
    if (comments_.contains(ch))
        return Comment;
    if (strings_.contains(ch))
        return Quote;
    if (delimiters_.contains(ch))
        return Delimiter;
    return Plain;
}

bool clsToken::storeToken(const QString& token)
{
    if (tokenCount_ < 0 || tokenCount_ >= SlotCount) {
        // The line itself is not logged: it may carry a password.
        qWarning("Line holds more than %d tokens; the rest is dropped.", SlotCount);
        return false;
    }
    tokens_[static_cast<size_t>(tokenCount_++)] = token;
    return true;
}

bool clsToken::Tokenize()
{
    tokenCount_ = 0;
    QString pending;
    bool inQuotes = false;
    for (qsizetype i = 0; i < source_.size(); ++i) {
        const QChar ch = source_.at(i);
        switch (CharClass(ch)) {
        case Delimiter:
            if (inQuotes) {
                pending.append(ch);
            } else {
                if (!pending.isEmpty() && !storeToken(pending))
                    return false;
                pending.clear();
            }
            break;
        case Quote:
            // Inside a quoted part a doubled quote character stands for one
            // (how a text holding the quote character is written).
            if (inQuotes && i + 1 < source_.size() && source_.at(i + 1) == ch) {
                pending.append(ch);
                ++i;
                break;
            }
            // Text gathered since the last delimiter is dropped when a quoted
            // part begins; any quote character closes it, even an empty one.
            if (inQuotes && !storeToken(pending))
                return false;
            inQuotes = !inQuotes;
            pending.clear();
            break;
        case Comment:
            if (inQuotes) {
                pending.append(ch);
                break;
            }
            // The comment goes to the slot after the last token, uncounted.
            if (tokenCount_ >= SlotCount) {
                qWarning("Line holds more than %d tokens; its comment is dropped.", SlotCount);
                return false;
            }
            tokens_[static_cast<size_t>(tokenCount_)] = source_.mid(i + 1);
            return true;
        default:
            pending.append(ch);
            break;
        }
    }
    if (!pending.isEmpty())
        return storeToken(pending);
    return true;
}
