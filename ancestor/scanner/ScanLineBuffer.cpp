/*
 * Splits each read at carriage returns, or at line feeds when a read holds none, puts pending
 * characters in front, strips line ends, and keeps an unfinished tail in m_pending, capped at
 * kMaxPending.
 */
#include "ancestor/scanner/ScanLineBuffer.h"

namespace {

QString withoutLineEnds(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

ScanLineBuffer::Result ScanLineBuffer::feed(QStringView data)
{
    Result result;
    while (!data.isEmpty()) {
        // The whole remaining data is searched for a carriage return first, so in
        // "ABC<CR><LF>DEF<CR>" the second line is "<LF>DEF", which withoutLineEnds turns into DEF.
        qsizetype end = data.indexOf(u'\r');
        if (end < 0)
            end = data.indexOf(u'\n');
        if (end < 0) {
            if (m_pending.size() + data.size() > kMaxPending) {
                result.dropped += m_pending.size() + data.size();
                m_pending.clear();
            } else {
                m_pending += data.toString();
            }
            break;
        }
        if (m_pending.size() + end > kMaxPending) {
            // One read of noise longer than any barcode: dropped like an overflowing buffer.
            result.dropped += m_pending.size() + end;
            m_pending.clear();
            data = data.mid(end + 1);
            continue;
        }
        QString line = withoutLineEnds(m_pending + data.left(end).toString());
        m_pending.clear();
        data = data.mid(end + 1);
        if (!line.isEmpty())
            result.barcodes << line;
    }
    return result;
}
