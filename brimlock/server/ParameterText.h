#pragma once
// The parameter texts of ExecuteProcedureWithParms, outside input from automation clients.
//
// Input: groups of four fields, type ("int", "double", "string"), name, value, direction ("I", "O",
// "IO", "R"), each field followed by the byte 0x01. The fields are cut at every 0x01; a run of them
// counts as one and leading ones are skipped, so no field is empty and the last separator may be left
// out. A string value whose first character is 0x02 stands for the empty text. A text longer than
// kMaxLength or with more than kMaxGroups groups is refused, as is a last group of fewer than four
// fields.
//
// Output: for each output, input/output and result parameter, "U", its name, its value text (0x02
// when empty or null) and "O", "IO" or "R", each followed by 0x01.

#include <QList>
#include <QString>

struct ParameterGroup {
    QString type;
    QString name;
    QString value;
    QString direction;
};

struct ParameterText {
    static constexpr qsizetype kMaxLength = 1 << 20;
    static constexpr int kMaxGroups = 4096;

    bool ok = false;
    QList<ParameterGroup> groups;

    static ParameterText parse(const QString& text);
    // The direction's parameter type (1 input, 2 output, 3 input/output, 4 result), 0 when unknown.
    static int directionType(const QString& direction);
    // The text of one output group.
    static QString outputGroup(const QString& name, const QString& value, int paramType);
};
