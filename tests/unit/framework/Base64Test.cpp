/*
 * Fixes the exact text Base64 writes and how strictly Base64 and Utf8 refuse input that breaks
 * their formats.
 */
#include <gtest/gtest.h>

#include "framework/Base64.h"
#include "framework/Utf8.h"

TEST(Base64Test, EncodesWithStandardAlphabetAndPadding) {
    EXPECT_EQ(Base64::Encode(""), "");
    EXPECT_EQ(Base64::Encode("f"), "Zg==");
    EXPECT_EQ(Base64::Encode("fo"), "Zm8=");
    EXPECT_EQ(Base64::Encode("foo"), "Zm9v");
    EXPECT_EQ(Base64::Encode("\xfb\xff\xfe"), "+//+");  // the last two letters of the alphabet
    EXPECT_EQ(*Base64::Decode("Zm9vYg=="), "foob");
}

TEST(Base64Test, DecodingRefusesEverythingButCanonicalText) {
    // "Zh==" would give the same byte as "Zg==" but leaves a bit set that the padding says is
    // unused. Refusing it keeps one spelling for each value.
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm-_", "Zh==", "=Zm9", "Zm9v="})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}

TEST(Base64Test, Utf8ValidationRefusesMalformedSequences) {
    EXPECT_TRUE(Utf8::IsValid("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xE2\x82", "\xFF"})
        EXPECT_FALSE(Utf8::IsValid(bad)) << bad;
}
