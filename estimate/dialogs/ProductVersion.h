#pragma once
// The product information of the main program (what a version block holds), fixed at build time, and the
// texts the product information dialog and the main window build from it.

#include <QString>
#include <QUrl>

struct ProductVersionBlock {
    QString CompanyName;
    QString FileDescription;
    QString ProductName;
    QString ProductVersion;
    QString LegalCopyright;
    QString Comments;
};

// The block of this build. Empty values are missing keys.
ProductVersionBlock BuiltProductVersion();
// The address of the product information page set for this deployment (empty when none is set).
QString ProductPageAddress();

// "Release Version " followed by the product version; empty when the block has none.
QString ReleaseVersionText(const ProductVersionBlock& block);
// "ProductVersion" left-aligned in 16 characters, " : " and the version.
QString VersionLabelText(const QString& productVersion);
// Only web pages over https are opened: the address comes from a setting, and any other scheme (file:, a
// local program) must not be launched by clicking the link.
bool IsOpenableProductPage(const QUrl& url);
// What the Help menus open of the maker's addresses, which are installation settings: a page
// IsOpenableProductPage accepts, or a "mailto:" address holding "@". An empty setting opens nothing.
bool IsOpenableMakerAddress(const QUrl& url);
