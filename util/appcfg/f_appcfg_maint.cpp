/*
 * Applies configuration requests to APPCFG and dtcfg on sqlca through a Maintenance object made
 * for each call. run walks the requests in order. Depending on the mode letter, it calls
 * removeAppcfg and removeDtcfg for the old type and add for the new one. The first helper answer
 * other than 1 ends the walk with -1. m_products is filled at the start of run, and m_dtcfg is
 * filled only on first use. Every later dtcfg delete or insert also edits that in-memory copy, so
 * later requests in the same call see the change. The helpers answer 1 or -1 through saved.
 */
#include "util/appcfg/f_appcfg_maint.h"

#include "util/globals.h"

#include "platform/core/TextFunctions.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A null defaultcfgvalue stays null here and becomes a null cfgvalue when add writes the APPCFG
// row.
struct ProductRow {
    qint32 apptypekey;
    qint32 productcfgkey;
    rt::Nullable<QString> defaultcfgvalue;
};

struct DtcfgRow {
    qint32 dtkey;
    qint32 productcfgkey;
};

std::vector<ProductRow> readProducts()
{
    std::vector<ProductRow> rows;
    auto cursor = sqlca.retrieve(QStringLiteral("SELECT apptypekey, productcfgkey, defaultcfgvalue FROM "
                                                "productcfg ORDER BY apptypekey, productcfgkey"));
    // A cursor that tests false gives an empty list, so no type has products and add then writes
    // no APPCFG rows.
    while (cursor && cursor->next())
        rows.push_back({ qint32(cursor->toInt64(0)), qint32(cursor->toInt64(1)),
            cursor->isNull(2) ? rt::Nullable<QString>() : rt::Nullable<QString>(cursor->toText(2)) });
    return rows;
}

std::vector<DtcfgRow> readDtcfg()
{
    std::vector<DtcfgRow> rows;
    auto cursor = sqlca.retrieve(QStringLiteral("SELECT dtkey, productcfgkey FROM dtcfg"));
    while (cursor && cursor->next())
        rows.push_back({ qint32(cursor->toInt64(0)), qint32(cursor->toInt64(1)) });
    return rows;
}

// Turns a write's success into the 1 / -1 answers that all the helpers share.
qint16 saved(bool ok)
{
    return ok ? 1 : -1;
}

class Maintenance {
public:
    qint16 run(const QList<str_apptype>& requests, const QString& mode)
    {
        m_products = readProducts();
        for (const str_apptype& r : requests) {
            const qint32 key = r.applicationkey;
            const qint32 oldType = r.old_apptypekey.value_or(0);
            const qint32 newType = r.new_apptypekey.value_or(0);
            const QString text = rt::Trim(r.cfg_text.value_or(QString()));
            // mode is already a single upper-case letter or empty. "A" skips removal, "D" below
            // skips addition, and anything else does both.
            if (oldType > 0 && mode != u"A") {
                if (removeAppcfg(key) != 1)
                    return -1;
                // dtcfg rows are removed only for old types 10 and 20. For any other old type,
                // such as 22, they stay.
                if ((oldType == 10 || oldType == 20) && removeDtcfg(key) != 1)
                    return -1;
            }
            if (newType > 0 && mode != u"D" && add(key, newType, text) != 1)
                return -1;
        }
        return 1;
    }

private:
    qint16 removeAppcfg(qint32 key)
    {
        QVariant rows;
        if (!sqlca.selectInto(
                QStringLiteral("SELECT count(*) FROM appcfg WHERE applicationkey = ?"), { key }, { &rows }))
            return -1;
        // An application with no APPCFG rows is a success: nothing is deleted and the answer is 1.
        if (rows.toLongLong() < 1)
            return 1;
        return saved(sqlca.execute(QStringLiteral("DELETE FROM appcfg WHERE applicationkey = ?"), { key }));
    }

    std::vector<DtcfgRow>& dtcfg()
    {
        // Read once per Maintenance object. After that, removeDtcfg and addDtcfg keep the copy in
        // step instead of reading the table again.
        if (!m_dtcfg)
            m_dtcfg = readDtcfg();
        return *m_dtcfg;
    }

    qint16 removeDtcfg(qint32 key)
    {
        auto& rows = dtcfg();
        // remove_if moves the rows to keep to the front, and gone marks where this key's rows
        // begin. gone == end means the key had none, so no DELETE runs.
        const auto gone
            = std::remove_if(rows.begin(), rows.end(), [key](const DtcfgRow& d) { return d.dtkey == key; });
        if (gone == rows.end())
            return 1;
        rows.erase(gone, rows.end());
        return saved(sqlca.execute(QStringLiteral("DELETE FROM dtcfg WHERE dtkey = ?"), { key }));
    }

    qint16 addDtcfg(qint32 key, qint32 productcfgkey)
    {
        // dtcfg() runs before the INSERT, so a first read cannot already hold the new row and the
        // push keeps exactly one copy. A later removeDtcfg in the same call then finds the row.
        dtcfg().push_back({ key, productcfgkey });
        return saved(sqlca.execute(QStringLiteral("INSERT INTO dtcfg (dtkey, productcfgkey) VALUES (?, ?)"),
            { key, productcfgkey }));
    }

    qint16 add(qint32 key, qint32 newType, const QString& text)
    {
        struct AppcfgRow {
            qint32 productcfgkey;
            rt::Nullable<QString> cfgvalue;
        };
        std::vector<AppcfgRow> added;
        // Example: newType 22 with products 2 ("Y"), 14 ("Y") and 43 (null), plus text "Queue 3",
        // gives APPCFG 2=Y, 14=Y, 43=Queue 3 and dtcfg rows 2 and 14.
        for (const ProductRow& p : m_products) {
            if (p.apptypekey != newType)
                continue;
            added.push_back({ p.productcfgkey,
                p.productcfgkey == 43 && !text.isEmpty() ? rt::Nullable<QString>(text) : p.defaultcfgvalue });
            // The default must equal exactly "Y"; a null default adds no dtcfg row. These dtcfg
            // rows are inserted during the walk, before any APPCFG row.
            if ((p.productcfgkey == 2 || p.productcfgkey == 14) && p.defaultcfgvalue == u"Y"
                && addDtcfg(key, p.productcfgkey) != 1)
                return -1;
        }
        // The APPCFG rows are written together after the walk, as one save.
        for (const AppcfgRow& a : added) {
            const QVariant value = a.cfgvalue ? QVariant(*a.cfgvalue) : QVariant();
            if (!sqlca.execute(
                    QStringLiteral(
                        "INSERT INTO appcfg (applicationkey, productcfgkey, cfgvalue) VALUES (?, ?, ?)"),
                    { key, a.productcfgkey, value }))
                return -1;
        }
        // For type 20, the extra dtcfg row is written last, after all the APPCFG rows.
        if (newType == 20)
            return addDtcfg(key, 9);
        return 1;
    }

    std::vector<ProductRow> m_products;
    std::optional<std::vector<DtcfgRow>> m_dtcfg;
};

} // namespace

// An empty list returns before any database work. The mode is cut to its first letter and
// upper-cased, so "add" and "a" both become "A", and null becomes "".
qint16 f_appcfg_maint(const QList<str_apptype>& requests, const rt::Nullable<QString>& mode)
{
    if (requests.isEmpty())
        return 1;
    return Maintenance().run(requests, rt::Upper(rt::Left(mode.value_or(QString()), 1)));
}
