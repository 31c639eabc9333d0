/*
 * Checks the texts built from a product version and the two filters that decide which addresses
 * may be opened. IsOpenableProductPage takes https pages with a host, while IsOpenableMakerAddress
 * also takes complete mail addresses. Accepted and refused forms stand in one table per filter,
 * and the traced address names the case that failed.
 */
#include "estimate/dialogs/ProductVersion.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

TEST(ProductVersion, ReleaseTextAndLabelFollowTheVersion) {
    ProductVersionBlock b;
    b.ProductVersion = U("3.1.0.5");
    EXPECT_EQ(ReleaseVersionText(b), U("Release Version 3.1.0.5"));
    EXPECT_EQ(VersionLabelText(b.ProductVersion), U("ProductVersion   : 3.1.0.5"));
    // A block without a version gives an empty text, not the bare words "Release Version".
    EXPECT_EQ(ReleaseVersionText(ProductVersionBlock{}), QString());
    EXPECT_EQ(ReleaseVersionText(BuiltProductVersion()), U("Release Version 7.0.0.0"));
    EXPECT_FALSE(BuiltProductVersion().CompanyName.isEmpty());
}

TEST(ProductVersion, OnlyHttpsPagesAreOpened) {
    struct Case { const char* url; bool opens; };
    const Case cases[] = {
        {"https://www.example.jp/product/", true},
        {"http://www.example.jp/", false},
        {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsOpenableProductPage(QUrl(QString::fromUtf8(c.url))), c.opens);
    }
}

TEST(ProductVersion, TheHelpMenusOpenHttpsPagesAndMailAddressesOnly) {
    struct Case { const char* url; bool opens; };
    // A scheme alone is not enough: "mailto:support" is refused because it has no domain part.
    const Case cases[] = {
        {"https://www.example.jp/help/estimate_kq", true},
        {"mailto:support@example.jp", true},
        {"mailto:", false},              // no enquiry address set
        {"mailto:support", false},
        {"http://www.example.jp/", false},
        {"file:///usr/bin/xterm", false},
        {"/help/estimate_kq", false},    // no maker site set
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsOpenableMakerAddress(QUrl(QString::fromUtf8(c.url))), c.opens);
    }
}
