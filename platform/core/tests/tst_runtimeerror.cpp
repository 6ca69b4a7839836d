#include "platform/core/RuntimeError.h"

#include <gtest/gtest.h>

TEST(RuntimeError, CarriesClassAndTextThroughStdException)
{
    try {
        throw rt::RuntimeError(rt::ErrorClass::Registry, QStringLiteral("key refused: Ä"));
    } catch (const std::exception& e) {
        auto* err = dynamic_cast<const rt::RuntimeError*>(&e);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(err->errorClass(), rt::ErrorClass::Registry);
        EXPECT_EQ(err->text(), QStringLiteral("key refused: Ä"));
        EXPECT_STREQ(e.what(), "key refused: \xC3\x84");
    }
}
