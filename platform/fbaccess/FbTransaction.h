// A transaction of one database.
#pragma once

#include <memory>

class TFbDatabase;

// Reading transactions are read committed, record version, read only (they
// never block anyone and may stay open for the whole session). Writing
// transactions are read committed, record version, waiting at most a few
// seconds for a lock. A query started on an inactive transaction starts it.
// Ending the transaction closes the open cursors of its queries; a
// transaction still active when destroyed is rolled back.
class TFbTransaction {
public:
    enum class Mode { Read, Write };

    TFbTransaction(TFbDatabase &database, Mode mode);
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction &) = delete;
    TFbTransaction &operator=(const TFbTransaction &) = delete;

    TFbDatabase &Database() const;
    Mode GetMode() const;

    bool Active() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    // The layer's own parts meet through this.
    class Impl;
    Impl &GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
