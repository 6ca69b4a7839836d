// Test entry point of the window tests: the programs' own application object
// (platform/object/Application.h), on the offscreen platform.
#include "testsupport/TestMain.h"

#include "platform/object/Application.h"

int main(int argc, char** argv)
{
    return testsupport::runTests<rt::Application>(argc, argv);
}
