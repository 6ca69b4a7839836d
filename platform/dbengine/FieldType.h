#pragma once
// Field data types with the engine's numbers. A column's type follows the kind the database layer
// reports: whole numbers ftInteger (also 64-bit ones, whose values beyond 32 bits are held as reals),
// reals and exact decimals ftFloat, texts ftString, booleans ftBoolean, dates ftDate, date-times
// ftDateTime, bytes ftBlob.

namespace dbengine {

enum FieldType {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBlob = 15,
};

// The parameter directions.
enum ParamType { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

} // namespace dbengine
