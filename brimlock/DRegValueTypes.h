#pragma once
// The typed registry values of a registration script, one class per stored type:
//   DRegBinary    bytes              binary                          hex dump (below)
//   DRegBoolean   bool               32-bit integer 1/0 (any non-zero reads true)   "true"/"false"
//   DRegCurrency  currency           8 bytes: a 64-bit count of ten-thousandths     currency text
//   DRegDateTime  date-time          8 bytes: days since 30 December 1899           "MM/dd/yyyy hh:mm:ss"
//   DRegDate      (as DRegDateTime)                                     "MM/dd/yyyy"
//   DRegTime      (as DRegDateTime)                                     "hh:mm:ss"
//   DRegFloat     64-bit real        8 bytes                          15 significant digits
//   DRegInteger   32-bit integer     32-bit integer                   decimal
//   DRegString    text               string (reads also accept an expandable string)   the text
// Read and Write open the value's key, read or write, close it; any failure, a stored value of
// another type included, is the assertion "<class>::Read() failed" or "<class>::Write() failed".
// The typed getters and setters check first that the value belongs to a key; the constructors set
// the value without that check.
//
// DRegBinary's text: a line feed, then rows of 8 bytes, each "      " + offset as four lowercase hex
// digits + "   ", each byte as two uppercase hex digits and a blank, then the characters (0x20 to
// 0x7E as themselves, any other byte "."); an incomplete last row is padded with three blanks per
// missing byte; a line feed separates full rows from the next.

#include "brimlock/DRegValue.h"

#include <QByteArray>

class DRegBinary : public DRegValue {
public:
    DRegBinary(const QString& name, DRegValueAction action, const char* data, int size);
    ~DRegBinary() override;
    void Read() override;
    void Write() override;
    QString GetString() override;
    void SetValue(const char* data, int size);
    // Copies min(bufferSize, GetBufferSize()) bytes into the buffer and answers it; null when no
    // buffer is held.
    char* GetValue(char* dataBuffer, int bufferSize);
    int GetBufferSize() const { return m_size; }
    void ReallocateBuffer(int newSize);

private:
    int m_size = 0;
    int m_capacity = 0;
    char* m_buffer = nullptr;
};

class DRegBoolean : public DRegValue {
public:
    DRegBoolean(const QString& name, DRegValueAction action, bool value);
    void Read() override;
    void Write() override;
    QString GetString() override;
    bool GetValue();
    void SetValue(bool value);

private:
    bool m_value;
};

class DRegCurrency : public DRegValue {
public:
    DRegCurrency(const QString& name, DRegValueAction action, qint64 tenThousandths);
    void Read() override;
    void Write() override;
    QString GetString() override;
    qint64 GetValue();
    void SetValue(qint64 tenThousandths);

private:
    qint64 m_value;
};

class DRegDateTime : public DRegValue {
public:
    DRegDateTime(const QString& name, DRegValueAction action, double days);
    void Read() override;
    void Write() override;
    QString GetString() override;
    double GetValue();
    void SetValue(double days);

protected:
    virtual QString className() const { return QStringLiteral("DRegDateTime"); }
    double m_value;
};

class DRegDate : public DRegDateTime {
public:
    using DRegDateTime::DRegDateTime;
    QString GetString() override;

protected:
    QString className() const override { return QStringLiteral("DRegDate"); }
};

class DRegTime : public DRegDateTime {
public:
    using DRegDateTime::DRegDateTime;
    QString GetString() override;

protected:
    QString className() const override { return QStringLiteral("DRegTime"); }
};

class DRegFloat : public DRegValue {
public:
    DRegFloat(const QString& name, DRegValueAction action, double value);
    void Read() override;
    void Write() override;
    QString GetString() override;
    double GetValue();
    void SetValue(double value);

private:
    double m_value;
};

class DRegInteger : public DRegValue {
public:
    DRegInteger(const QString& name, DRegValueAction action, qint32 value);
    void Read() override;
    void Write() override;
    QString GetString() override;
    qint32 GetValue();
    void SetValue(qint32 value);

private:
    qint32 m_value;
};

class DRegString : public DRegValue {
public:
    DRegString(const QString& name, DRegValueAction action, const QString& value);
    void Read() override;
    void Write() override;
    QString GetString() override;
    QString GetValue();
    void SetValue(const QString& value);

private:
    QString m_value;
};
