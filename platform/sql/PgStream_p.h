#pragma once
// A streamed query's rows (PostgresBackend_p.h): the blocks of a server-side cursor.

#include "platform/sql/PgRows_p.h"
#include "platform/sql/PostgresBackend_p.h"

#include <deque>
#include <utility>

namespace sql {

// A query read through a server-side cursor, a block at a time (see the header). The blocks that
// have arrived wait in m_blocks; the backend adds to them and closes the cursor.
class PgStream final : public PgRows {
public:
    PgStream(PostgresBackend& backend, QByteArray name)
        : m_backend(&backend)
        , m_name(std::move(name))
    {
    }
    ~PgStream() override
    {
        if (m_backend)
            m_backend->endStream(*this);
        for (PGresult* block : m_blocks)
            PQclear(block);
    }

    bool next() override
    {
        for (;;) {
            if (nextInResult())
                return true;
            if (!m_blocks.empty()) {
                show(m_blocks.front());
                m_blocks.pop_front();
                continue;
            }
            if (!m_failure.ok()) {
                fail(std::exchange(m_failure, DbError {}));
                return false;
            }
            if (m_done)
                return false;
            if (!m_backend) {
                fail(DbError::of(Condition::NotConnected, QStringLiteral("Not connected to the database")));
                return false;
            }
            DbError status;
            if (!m_backend->fetchMore(*this, status) && m_failure.ok())
                m_failure = status;
        }
    }

private:
    friend class PostgresBackend;

    // The first block arrived: its columns describe the rows before any is read.
    void showFirst()
    {
        show(m_blocks.front());
        m_blocks.pop_front();
    }

    PostgresBackend* m_backend; // null once the connection closed
    QByteArray m_name;
    std::deque<PGresult*> m_blocks;
    std::deque<int> m_asked; // rows each fetch on its way asked for (0: all), oldest first
    int m_nextBlock = PostgresBackend::kFirstBlock;
    bool m_open = true; // the cursor exists on the server
    bool m_done = false; // no block is left to ask for
    DbError m_failure; // reported when the rows before it have been read
};

} // namespace sql
