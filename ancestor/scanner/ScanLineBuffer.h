#pragma once
// Frames the characters a serial scanner sends into barcodes. A barcode ends at a carriage
// return or, when the data of one read holds none, at a line feed; characters that arrive before
// the end, in earlier reads, are joined in front of it. Carriage returns and line feeds are taken
// out of every barcode, so "AB<LF>CD<CR>" is ABCD, and a line that ends up empty is no barcode.
//
// Every complete barcode of a read is handed on, in order: the data after the first end is not
// dropped but framed the same way, so two scans that reach the port in one read are both kept
// ("ABC<CR><LF>DEF<CR>" gives ABC and DEF). The rest of a read without an end waits in the buffer.
// The buffer holds at most kMaxPending characters: noise without an end would otherwise grow it
// without bound. When it would grow past that, what it held and the data without an end are
// dropped and `dropped` counts them (the caller logs it); the next read starts a new barcode. A
// barcode that would be longer than kMaxPending is dropped the same way.
// The STX byte (code 2) is the reader's to drop. Nothing here throws.

#include <QString>
#include <QStringList>

class ScanLineBuffer {
public:
    static constexpr qsizetype kMaxPending = 4096;

    struct Result {
        QStringList barcodes;
        qsizetype dropped = 0; // characters dropped because the buffer was full
    };

    Result feed(QStringView data);

    const QString& pending() const { return m_pending; }
    void clear() { m_pending.clear(); }

private:
    QString m_pending;
};
