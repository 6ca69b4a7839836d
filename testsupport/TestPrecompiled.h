// The headers that nearly every test program parses: GoogleTest, GoogleMock, Qt's core value
// types and the widgets the window tests drive. Compiled once per build and reused by every test
// (rt_add_test), since parsing them was about half of a test file's compile time. It is compiled
// with only the definitions every test has (Qt's core module, GoogleTest's threads): the compiler
// reuses it only where each of those is defined alike, and a test may define more as long as no
// header here tests them, which is why QtTest (it asks which Qt modules a test links) stays out.
// A compiled form that cannot be reused fails the build (-Winvalid-pch, an error with the warnings).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
