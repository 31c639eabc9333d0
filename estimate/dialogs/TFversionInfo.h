#pragma once
// 製品案内: the product information dialog. Created once at start-up; creating it reads the version block, and
// the release-version text it builds is what the main window shows and hands to the print viewer.

#include "estimate/dialogs/ProductVersion.h"

#include <QDialog>

class QLabel;

class TFversionInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFversionInfo(QWidget* parent = nullptr);

    // Fills the labels from `block`; false (labels and release text left alone) when it has no version.
    bool ReadVersionBlock(const ProductVersionBlock& block);
    // "Release Version " and the product version; empty when the block had none.
    QString releaseVersion() const { return m_releaseVersion; }

    // The product page shown by LinkLabel1; an address that is not https:// is shown without a link.
    void setProductPage(const QString& address);
    QString productPage() const { return m_productPage; }

public slots:
    // Opens the product page with the desktop's browser; any other address is ignored, without a message.
    void LinkLabel1LinkClick(const QString& link);

private:
    QLabel* appname = nullptr;
    QLabel* verlabel = nullptr;
    QLabel* companylabel = nullptr;
    QLabel* officelabel = nullptr;
    QLabel* copyright = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* LinkLabel1 = nullptr;
    QString m_releaseVersion;
    QString m_productPage;
};
