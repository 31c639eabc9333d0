/*
 * Fills the version block from build-time macros, forms the version texts and decides which
 * addresses may be opened.
 */
#include "estimate/dialogs/ProductVersion.h"

ProductVersionBlock BuiltProductVersion() {
    ProductVersionBlock b;
    b.CompanyName = QString::fromUtf8(ESTIMATE_VERSION_COMPANY_NAME);
    // The description and the product name share one macro, so they cannot differ.
    b.FileDescription = QString::fromUtf8(ESTIMATE_VERSION_PRODUCT_NAME);
    b.ProductName = QString::fromUtf8(ESTIMATE_VERSION_PRODUCT_NAME);
    b.ProductVersion = QString::fromUtf8(ESTIMATE_VERSION_PRODUCT_VERSION);
    b.LegalCopyright = QString::fromUtf8(ESTIMATE_VERSION_LEGAL_COPYRIGHT);
    b.Comments = QString::fromUtf8(ESTIMATE_VERSION_COMMENTS);
    return b;
}

QString ProductPageAddress() { return QString::fromUtf8(ESTIMATE_PRODUCT_PAGE_URL); }

QString ReleaseVersionText(const ProductVersionBlock& block) {
    if (block.ProductVersion.isEmpty()) return QString();
    return QStringLiteral("Release Version ") + block.ProductVersion;
}

QString VersionLabelText(const QString& productVersion) {
    // Width -16 pads on the right: "ProductVersion" has 14 characters and gets two spaces before "
    // : ".
    return QStringLiteral("%1").arg(QStringLiteral("ProductVersion"), -16) + QStringLiteral(" : ") + productVersion;
}

bool IsOpenableProductPage(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool IsOpenableMakerAddress(const QUrl& url) {
    // A mailto address sits in the URL's path and has no host, so the page test below cannot
    // accept it.
    const bool mail = url.isValid() && url.scheme() == QLatin1String("mailto") && url.path().contains(QLatin1Char('@'));
    return mail || IsOpenableProductPage(url);
}
