// Test entry point of the tests without windows: a core application.
#include "testsupport/TestMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return testsupport::runTests<QCoreApplication>(argc, argv);
}
