/*
 * Typed script values. Each Read and Write passes one lambda to typedAccess, with the class name
 * as source and "<Class>::Read()" or "<Class>::Write()" as the failure text. GetString renders the
 * held value without touching the registry. GetValue and SetValue first assert that the value is
 * attached to a valid key. DRegBinary manages its own byte buffer, kept with one trailing zero
 * byte. DRegDateTime, DRegDate and DRegTime share one double of days stored as a float value, and
 * differ only in how GetString formats it.
 */
#include "brimlock/DRegValueTypes.h"

#include "brimlock/DLogger.h"

#include "platform/dispatch/Variant.h"

#include <cstring>

namespace {

// For example readFailed("DRegBinary") gives "DRegBinary::Read()", to which typedAccess appends "
// failed".
QString readFailed(const char* cls)
{
    return QLatin1String(cls) + QStringLiteral("::Read()");
}

QString writeFailed(const char* cls)
{
    return QLatin1String(cls) + QStringLiteral("::Write()");
}

} // namespace

// ---- DRegBinary

DRegBinary::DRegBinary(const QString& name, DRegValueAction action, const char* data, int dataSize)
    : DRegValue(name, action)
{
    // Copies the caller's bytes; data may be null only when dataSize is 0.
    SetValue(data, dataSize);
}

DRegBinary::~DRegBinary()
{
    delete[] m_buffer;
}

void DRegBinary::SetValue(const char* data, int dataSize)
{
    if (!(dataSize >= 0))
        BRIMLOCK_FAIL(
            "DRegBinary", "(sizeParm >= 0)", QStringLiteral("DRegBinary::SetValue() : The size is negative"));
    if (!((data != nullptr) || (dataSize == 0)))
        BRIMLOCK_FAIL("DRegBinary", "((dataParm!=NULL) || (sizeParm == 0))",
            QStringLiteral("DRegBinary::SetValue() : Input buffer is NULL, but size is nonzero"));
    // Even size 0 leaves an allocated buffer holding one zero byte.
    ReallocateBuffer(dataSize);
    if (dataSize > 0)
        std::memcpy(m_buffer, data, size_t(dataSize));
}

char* DRegBinary::GetValue(char* dataBuffer, int bufferSize)
{
    if (!(dataBuffer != nullptr))
        BRIMLOCK_FAIL("DRegBinary", "(dataBuffer!=NULL)",
            QStringLiteral("DRegBinary::GetValue() : NULL output buffer"));
    if (!(bufferSize > 0))
        BRIMLOCK_FAIL("DRegBinary", "(bufferSize > 0)",
            QStringLiteral("DRegBinary::GetValue() : Output buffer size <= 0"));
    // Copies min(bufferSize, m_size) bytes with no terminator; for example a 16-byte buffer and a
    // 40-byte value receive the first 16.
    if (!m_buffer)
        return nullptr;
    if (m_size > 0)
        std::memcpy(dataBuffer, m_buffer, size_t(qMin(bufferSize, m_size)));
    return dataBuffer;
}

void DRegBinary::ReallocateBuffer(int newSize)
{
    try {
        // Grows only when the data plus its terminator do not fit; shrinking keeps the larger
        // buffer. For example newSize 10 needs capacity 11.
        if (!m_buffer || newSize + 1 > m_capacity) {
            // The new block is allocated before the old one is freed, so a failed allocation
            // leaves the old buffer and size intact.
            char* fresh = new char[size_t(newSize) + 1];
            delete[] m_buffer;
            m_buffer = fresh;
            m_capacity = newSize + 1;
        }
        m_size = newSize;
        m_buffer[m_size] = 0;
    } catch (const std::exception&) {
        BRIMLOCK_FAIL("DRegBinary", "0", QStringLiteral("DRegBinary::ReallocateBuffer() failed"));
    }
}

void DRegBinary::Read()
{
    typedAccess(QStringLiteral("DRegBinary"), readFailed("DRegBinary"), [&](DRegistry& r) {
        // A negative size means the value is absent, which reads as an empty buffer rather than a
        // failure.
        if (r.GetDataSize(GetName()) < 0) {
            ReallocateBuffer(0); // an absent value leaves no bytes
            return;
        }
        const QByteArray data = r.ReadBinaryData(GetName());
        SetValue(data.constData(), int(data.size()));
    });
}

void DRegBinary::Write()
{
    typedAccess(QStringLiteral("DRegBinary"), writeFailed("DRegBinary"),
        [&](DRegistry& r) { r.WriteBinaryData(GetName(), QByteArray(m_buffer, m_size)); });
}

QString DRegBinary::GetString()
{
    // Hex dump in rows of 8 bytes. Each row holds the offset as 4 hex digits, each byte as two
    // uppercase hex digits and a space, then the printable characters. For example 10 bytes give
    // row "0000" with 8 bytes, then row "0008" with 2 bytes.
    constexpr int kRow = 8;
    QString text = QStringLiteral("\n");
    for (int row = 0; row < m_size; row += kRow) {
        const int count = qMin(kRow, m_size - row);
        text += QStringLiteral("      %1   ").arg(row, 4, 16, QLatin1Char('0'));
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("%1 ").arg(uchar(m_buffer[row + i]), 2, 16, QLatin1Char('0')).toUpper();
        // Pads a short last row by 3 spaces per missing byte so its text column lines up; for 2
        // bytes that is 18 spaces.
        text += QString(3 * (kRow - count), u' ');
        for (int i = 0; i < count; ++i) {
            const uchar c = uchar(m_buffer[row + i]);
            // Only printable ASCII, 0x20 to 0x7E, is shown as itself; every other byte shows as
            // '.'.
            text += (c >= 0x20 && c <= 0x7E) ? QChar(c) : QChar(u'.');
        }
        // A newline follows only a full row with more data after it, so the dump never ends with
        // one; an empty value gives just "\n".
        if (count == kRow && row + kRow < m_size)
            text += u'\n';
    }
    return text;
}

// ---- DRegBoolean

DRegBoolean::DRegBoolean(const QString& name, DRegValueAction action, bool initial)
    : DRegValue(name, action)
    , m_value(initial)
{
}

void DRegBoolean::Read()
{
    typedAccess(QStringLiteral("DRegBoolean"), readFailed("DRegBoolean"),
        [&](DRegistry& r) { m_value = r.ReadBool(GetName()); });
}

void DRegBoolean::Write()
{
    typedAccess(QStringLiteral("DRegBoolean"), writeFailed("DRegBoolean"),
        [&](DRegistry& r) { r.WriteBool(GetName(), m_value); });
}

QString DRegBoolean::GetString()
{
    return m_value ? QStringLiteral("true") : QStringLiteral("false");
}

bool DRegBoolean::GetValue()
{
    // Asserts first, so reading or setting a value fails until it has been added to a key.
    AssertValid();
    return m_value;
}

void DRegBoolean::SetValue(bool v)
{
    AssertValid();
    m_value = v;
}

// ---- DRegCurrency

DRegCurrency::DRegCurrency(const QString& name, DRegValueAction action, qint64 initial)
    : DRegValue(name, action)
    , m_value(initial)
{
}

void DRegCurrency::Read()
{
    typedAccess(QStringLiteral("DRegCurrency"), readFailed("DRegCurrency"),
        [&](DRegistry& r) { m_value = r.ReadCurrency(GetName()); });
}

void DRegCurrency::Write()
{
    typedAccess(QStringLiteral("DRegCurrency"), writeFailed("DRegCurrency"),
        [&](DRegistry& r) { r.WriteCurrency(GetName(), m_value); });
}

QString DRegCurrency::GetString()
{
    return dispatch::CurrencyText(m_value);
}

qint64 DRegCurrency::GetValue()
{
    AssertValid();
    return m_value;
}

void DRegCurrency::SetValue(qint64 v)
{
    AssertValid();
    m_value = v;
}

// ---- DRegDateTime, DRegDate, DRegTime

DRegDateTime::DRegDateTime(const QString& name, DRegValueAction action, double initial)
    : DRegValue(name, action)
    , m_value(initial)
{
}

void DRegDateTime::Read()
{
    // The class name and failure text come from className() rather than a fixed string.
    typedAccess(className(), className() + QStringLiteral("::Read()"),
        [&](DRegistry& r) { m_value = r.ReadFloat(GetName()); });
}

void DRegDateTime::Write()
{
    typedAccess(className(), className() + QStringLiteral("::Write()"),
        [&](DRegistry& r) { r.WriteFloat(GetName(), m_value); });
}

QString DRegDateTime::GetString()
{
    QDate date;
    QTime time;
    dispatch::SplitDate(m_value, date, time);
    // Month/day/year followed by a 24-hour time, split from the day count by SplitDate.
    return date.toString(QStringLiteral("MM/dd/yyyy ")) + time.toString(QStringLiteral("HH:mm:ss"));
}

double DRegDateTime::GetValue()
{
    AssertValid();
    return m_value;
}

void DRegDateTime::SetValue(double days)
{
    AssertValid();
    m_value = days;
}

QString DRegDate::GetString()
{
    QDate date;
    QTime time;
    dispatch::SplitDate(m_value, date, time);
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

QString DRegTime::GetString()
{
    QDate date;
    QTime time;
    dispatch::SplitDate(m_value, date, time);
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// ---- DRegFloat

DRegFloat::DRegFloat(const QString& name, DRegValueAction action, double initial)
    : DRegValue(name, action)
    , m_value(initial)
{
}

void DRegFloat::Read()
{
    typedAccess(QStringLiteral("DRegFloat"), readFailed("DRegFloat"),
        [&](DRegistry& r) { m_value = r.ReadFloat(GetName()); });
}

void DRegFloat::Write()
{
    typedAccess(QStringLiteral("DRegFloat"), writeFailed("DRegFloat"),
        [&](DRegistry& r) { r.WriteFloat(GetName(), m_value); });
}

QString DRegFloat::GetString()
{
    return dispatch::FloatText(m_value);
}

double DRegFloat::GetValue()
{
    AssertValid();
    return m_value;
}

void DRegFloat::SetValue(double v)
{
    AssertValid();
    m_value = v;
}

// ---- DRegInteger

DRegInteger::DRegInteger(const QString& name, DRegValueAction action, qint32 initial)
    : DRegValue(name, action)
    , m_value(initial)
{
}

void DRegInteger::Read()
{
    typedAccess(QStringLiteral("DRegInteger"), readFailed("DRegInteger"),
        [&](DRegistry& r) { m_value = r.ReadInteger(GetName()); });
}

void DRegInteger::Write()
{
    typedAccess(QStringLiteral("DRegInteger"), writeFailed("DRegInteger"),
        [&](DRegistry& r) { r.WriteInteger(GetName(), m_value); });
}

QString DRegInteger::GetString()
{
    return QString::number(m_value);
}

qint32 DRegInteger::GetValue()
{
    AssertValid();
    return m_value;
}

void DRegInteger::SetValue(qint32 v)
{
    AssertValid();
    m_value = v;
}

// ---- DRegString

DRegString::DRegString(const QString& name, DRegValueAction action, const QString& initial)
    : DRegValue(name, action)
    , m_value(initial)
{
}

void DRegString::Read()
{
    typedAccess(QStringLiteral("DRegString"), readFailed("DRegString"), [&](DRegistry& r) {
        const registry::ValueType type = r.GetDataType(GetName());
        // Both String and ExpandString are accepted. Any other type throws, typedAccess turns that
        // into "DRegString::Read() failed", and m_value keeps its previous text.
        if (type != registry::ValueType::String && type != registry::ValueType::ExpandString)
            throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(GetName()));
        m_value = r.ReadString(GetName());
    });
}

void DRegString::Write()
{
    typedAccess(QStringLiteral("DRegString"), writeFailed("DRegString"),
        [&](DRegistry& r) { r.WriteString(GetName(), m_value); });
}

QString DRegString::GetString()
{
    // Returns the held text with no validity check, unlike GetValue.
    return m_value;
}

QString DRegString::GetValue()
{
    AssertValid();
    return m_value;
}

void DRegString::SetValue(const QString& v)
{
    AssertValid();
    m_value = v;
}
