#include "platform/core/RuntimeError.h"

#include <gtest/gtest.h>

// A handler that knows only std::exception still reads the text, in UTF-8.
TEST(RuntimeError, WhatGivesTheTextInUtf8)
{
    try {
        throw rt::RuntimeError(rt::ErrorClass::Registry, QStringLiteral("key refused: Ä"));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "key refused: \xC3\x84");
    }
}
