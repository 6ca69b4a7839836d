#pragma once
// The insides of GridSave: while a grid's Update runs, what stopped it at the database, sorted by
// what its user has to do, from the kind of failure the database layer decided (DbErrorKind.h):
//  - RowChanged: another user changed or removed the row since the grid read it (the engine's own
//    finding, grid::kRowChanged);
//  - ValueRefused: the database refused a value of the row (a text too long, a number too large, a
//    required value missing, a check, a rule of the table, a key already used or naming nothing);
//  - Busy: another workstation held the row (or the database file) for a change of its own longer
//    than the connection's lock wait, or the two waited for each other;
//  - ConnectionLost: the connection failed (the server stopped, restarted, cannot be reached);
//  - DatabaseGone: the database itself is gone (deleted, replaced or dropped while in use);
//  - Other: anything else (a refused setting among it).
// The grid's database-error event still runs whole (DbErrorReport_p.h: the rollback, so that
// nothing of the save is half-stored; the error object filled and signalled; the grid on the
// row). The first three are the user's data, not a fault of the system: the error signalled for
// them goes to the application log only (SignalledErrorLog.h), not to the application's
// system-error event (the error window); the save tells the user. A lost connection goes to the
// connection check, which re-establishes it and says so; where it cannot, no error window opens
// either (RoutedErrors::LostConnectionToldByCaller): the save says so, as it says that the database
// is gone, for which no window opens and no connection check runs. Any other error goes to the
// error window. Every other event passes to the grid's host, which hears them itself again once
// the watch is gone. Only the first refusal of the save is kept (Update stops at it).

#include "platform/grid/DataGrid.h"
#include "platform/grid/DataGridEvents.h"

#include <QString>

class SaveRefusalWatch : private grid::DataGridEvents {
public:
    enum class Kind { None, RowChanged, ValueRefused, Busy, ConnectionLost, DatabaseGone, Other };
    static Kind kindOf(qint32 code, rt::DbErrorKind kind);
    // The grid column whose value the database names in its text: one of the grid's updatable
    // columns and the only one named (as a missing value's column or a check named after its
    // column); empty when the database names none of them, or more than one.
    static QString namedColumn(const grid::Definition* definition, const QString& text);

    explicit SaveRefusalWatch(grid::DataGrid& grid);
    ~SaveRefusalWatch() override;
    SaveRefusalWatch(const SaveRefusalWatch&) = delete;
    SaveRefusalWatch& operator=(const SaveRefusalWatch&) = delete;

    struct Refusal {
        Kind kind = Kind::None;
        // The refused row (0: none) and the buffer that holds it.
        int row = 0;
        grid::Buffer buffer = grid::Buffer::Primary;
        QString text; // the database's own
        QString column; // namedColumn, for a value refused
    };
    const Refusal& refusal() const { return m_refusal; }

private:
    qint32 retrieveStart() override;
    qint32 retrieveEnd(qint32 rows) override;
    qint32 updateStart() override;
    qint32 updateEnd(qint32 inserted, qint32 updated, qint32 deleted) override;
    qint32 dbError(qint32 code, rt::DbErrorKind kind, const QString& text, const QString& statement,
        grid::Buffer buffer, int row) override;

    grid::DataGrid& m_grid;
    grid::DataGridEvents* m_host;
    Refusal m_refusal;
};
