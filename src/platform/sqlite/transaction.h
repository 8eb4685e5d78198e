#pragma once

namespace riapri::sqlite {

class Database;

// BEGIN on construction; rolled back when destroyed unless commit() was called.
// Thread rule: a Transaction belongs to its Database's thread.
class Transaction {
public:
    explicit Transaction(Database& db, bool immediate = false);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace riapri::sqlite
