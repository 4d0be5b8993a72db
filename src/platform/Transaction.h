#pragma once
// A write transaction on a LogDatabase: everything between construction and
// commit() lands together or not at all. Without commit() the destructor
// rolls back.
//
// Transactions nest by themselves. The outermost one is a real transaction
// (BEGIN IMMEDIATE ... COMMIT); one begun while another is open on the same
// connection is a savepoint of it: its commit() releases the savepoint, so
// its changes join the outer transaction and become durable only with the
// outer commit; its rollback undoes its own changes alone and leaves the
// outer transaction open. A nested transaction must end before its outer one.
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
    // False when it could not begin: the database was busy, or the outer
    // transaction it would join has been ended by the engine (after an I/O
    // error, for one). Nothing must be written then.
    bool isActive() const;
    // True for a savepoint inside an outer transaction.
    bool isNested() const { return !savepoint_.isEmpty(); }

private:
    void rollback();

    LogDatabase& database_;
    QString savepoint_;
    bool active_ = false;
};
