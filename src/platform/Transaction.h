#pragma once
// A write transaction on a LogDatabase: everything between construction and
// commit() lands together or not at all. Without commit() the destructor
// rolls back. Nested transactions become savepoints of the outer one.
#include <QString>

class LogDatabase;

class Transaction {
public:
    explicit Transaction(LogDatabase& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction never began or the engine refused the commit
    // (the changes are then rolled back).
    bool commit();
    bool isActive() const;

private:
    void rollback();

    LogDatabase& database_;
    QString savepoint_;
    bool active_ = false;
};
