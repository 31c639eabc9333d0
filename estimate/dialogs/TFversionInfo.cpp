/*
 * Shows the product's name, version, company and page, and keeps the release-version text for
 * other windows. The constructor builds the labels first and then fills them through
 * ReadVersionBlock and setProductPage, which write to the labels directly and so need them to
 * exist. Both can be called again later to replace the texts. IsOpenableProductPage decides twice
 * about the page address: once whether it is shown as a link, and again when a link is activated.
 */
#include "estimate/dialogs/TFversionInfo.h"

#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TFversionInfo::TFversionInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FversionInfo"));
    setWindowTitle(S("製品案内"));
    auto* root = new QHBoxLayout(this);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    const QIcon emblem = QApplication::windowIcon();
    // Without an application icon the label stays empty but keeps its place in the layout.
    if (!emblem.isNull()) Image2->setPixmap(emblem.pixmap(64, 64));
    root->addWidget(Image2, 0, Qt::AlignTop);

    auto* v = new QVBoxLayout;
    auto label = [this, v](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        v->addWidget(l);
        return l;
    };
    appname = label("appname");
    QFont big = appname->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    appname->setFont(big);
    verlabel = label("verlabel");
    QFont bold = verlabel->font();
    bold.setBold(true);
    verlabel->setFont(bold);
    companylabel = label("companylabel");
    officelabel = label("officelabel");
    copyright = label("copyright");
    LinkLabel1 = label("LinkLabel1");
    LinkLabel1->setTextFormat(Qt::RichText);
    // The label must not open links by itself, so that each click passes through
    // LinkLabel1LinkClick and its address check.
    LinkLabel1->setOpenExternalLinks(false);
    connect(LinkLabel1, &QLabel::linkActivated, this, &TFversionInfo::LinkLabel1LinkClick);

    auto* Button1 = new QPushButton(S("閉じる"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(Button1, 0, Qt::AlignRight);
    root->addLayout(v, 1);
    // The user cannot resize the window; it follows its size hint, so it still adapts to the texts
    // set below.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    ReadVersionBlock(BuiltProductVersion());
    setProductPage(ProductPageAddress());
}

bool TFversionInfo::ReadVersionBlock(const ProductVersionBlock& block) {
    // A company name alone is enough to go on, but the version label and the release text then
    // keep their former values.
    if (block.ProductVersion.isEmpty() && block.CompanyName.isEmpty()) return false;
    appname->setText(platform::applicationTitle());
    if (!block.ProductVersion.isEmpty()) {
        verlabel->setText(VersionLabelText(block.ProductVersion));
        m_releaseVersion = ReleaseVersionText(block);
    }
    if (!block.CompanyName.isEmpty()) companylabel->setText(block.CompanyName);
    if (!block.LegalCopyright.isEmpty()) copyright->setText(block.LegalCopyright);
    if (!block.Comments.isEmpty()) officelabel->setText(block.Comments);
    return true;
}

void TFversionInfo::setProductPage(const QString& address) {
    m_productPage = address;
    // An installation without a product page shows no empty "製品のご案内:" row.
    LinkLabel1->setVisible(!address.trimmed().isEmpty());
    const QUrl url(address);
    if (IsOpenableProductPage(url)) {
        // The label is rich text, so both forms of the address are escaped. Passing both to one
        // arg call replaces the markers in a single pass; with chained calls a percent escape in
        // the address, such as %1F, could be taken for a marker.
        LinkLabel1->setText(S("製品のご案内:") + QStringLiteral("<a href=\"%1\">%2</a>")
                                                     .arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(),
                                                          address.toHtmlEscaped()));
    } else {
        LinkLabel1->setText(S("製品のご案内:") + address.toHtmlEscaped());
    }
}

void TFversionInfo::LinkLabel1LinkClick(const QString& link) {
    const QUrl url(link);
    if (IsOpenableProductPage(url)) platform::shellOpen(url);
}
