#pragma once
// DDatabaseError: see DDbError.h.

#include "brimlock/DDbError.h"

#include <memory>
#include <vector>

class DDatabaseError : public dispatch::Exception {
public:
    explicit DDatabaseError(DDatabase* database);

    qint32 GetErrorCount() const { return m_count; }
    // The error at the index, or null outside 0 .. count - 1.
    DDbError* GetError(qint32 index) const;

private:
    // Shared, so that copies of the exception (a rethrow, an exception_ptr) see one list.
    std::shared_ptr<std::vector<std::unique_ptr<DDbError>>> m_errors;
    qint32 m_count = 0;
};
