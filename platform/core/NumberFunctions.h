#pragma once
// The run time's number built-ins. Text is read with the one number grammar of NumberText.h.
// For nullable arguments call through rt::lift (null in, null out).
//
// Decided once (the original wrapped 40000 to a negative 16-bit number):
// - Integer (16-bit), Long (32-bit) and LongLong (64-bit) of a text that is no number, or whose
//   value lies outside the type's range, are 0; they never wrap. A fraction or an exponent is
//   read exactly and the value truncated toward zero ("12.9" -> 12, "-1.5e1" -> -15).
// - Integer/Long of a real or double truncate toward zero; NaN, infinities and values out of
//   range give 0. (The progress bar's Integer(ratio x width) is therefore never one too wide.)
// - Dec and Double of a text that is no number are 0.
// - RGB clamps each part to 0..255.

#include "platform/core/Decimal.h"

#include <QStringView>

namespace rt {

qint16 Integer(QStringView text);
qint16 Integer(double v);
qint16 Integer(const Decimal& v);
qint32 Long(QStringView text);
qint32 Long(double v);
qint32 Long(const Decimal& v);
qint64 LongLong(QStringView text);
Decimal Dec(QStringView text);
double Double(QStringView text);

// Half away from zero / toward zero at n places (0..28). The double forms work on the double's
// shortest decimal text, so Truncate(0.29 * 100, 0) is 28 only if the product really is below 29.
Decimal Round(const Decimal& v, int places);
Decimal Truncate(const Decimal& v, int places);
double Round(double v, int places);
double Truncate(double v, int places);

qint32 RGB(int red, int green, int blue);

// A whole number from 1 to n from the platform's generator (not for secrets); 0 when n < 1.
qint32 Rand(qint32 n);

} // namespace rt
