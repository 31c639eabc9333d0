#pragma once
// 表紙データ: the cover-data picker. Created once at start-up; the cover sheet's buttons show it modally to
// pick a reusable text for one cover item (modes "1" to "7", table masteritems) or an addressee of the address
// book (mode "宛先", table address). The rules live in CoverDataPicker; the form holds the widgets.
//
// The answer is typed: the picked text or address, or nothing when the user cancelled. Closing the window is a
// cancel like キャンセル, and a pick on a row that holds no entry is ignored, so no cover field is ever
// overwritten by a text the user did not choose.

#include "estimate/dialogs/CoverDataPicker.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSpinBox;
class QTableWidget;
class TGradBtn;
class TGradPan;

// The addressee picked in mode "宛先": the edit fields and the address-book id.
struct AddressPick {
    QString id;
    QString name, keisyo, namae2, zipcode, area, city, location, building;
    QString header;
    qint32 keta = 0, initial = 0;
};

class TFTITLEDATA : public QDialog {
    Q_OBJECT
public:
    explicit TFTITLEDATA(QWidget* parent = nullptr);

    CoverDataPicker& logic() { return m_logic; }
    void setDatabases(const QString& estimateDatabase, const QString& addressDatabase) {
        m_logic.setDatabases(estimateDatabase, addressDatabase);
    }

    // Modes "1" to "7": shows the picker with `heading` in DATAPL and `current` as the cover's text. The picked
    // text cut to 100 CP932 bytes, or nullopt when the user cancelled.
    std::optional<QString> pickText(const QString& mode, const QString& heading, const QString& current);
    // Mode "宛先". The addressee confirmed, or nullopt when the user cancelled.
    std::optional<AddressPick> pickAddress(const QString& heading, const QString& current);

    // Status panels: 1 the mode, 2 the id of the entry shown.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);
    // 1 after a cancel.
    int tag() const { return m_tag; }

public slots:
    void ListBox1Click();
    void StrColGrid1Click();
    void SelectEntry();    // 選択入力, a double click, 選　択
    void SaveEntry();      // 登　録
    void DeleteEntry();    // 削　除
    void Button4Click();   // 新規追加
    void Button2Click();   // キャンセル

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void buildForm();
    void RefreshLists();
    void ShowEntry(const QString& id);
    void ClearEditFields();
    QString selectedId() const;
    CoverDataEntry editedEntry() const;

    CoverDataPicker m_logic;
    QString m_pickText;    // CoverPickText
    bool m_picked = false;
    int m_tag = 0;
    std::optional<AddressPick> m_address;

    TGradPan* GradPan1 = nullptr;
    QLabel* DATAPL = nullptr;
    QListWidget* ListBox1 = nullptr;
    QTableWidget* StrColGrid1 = nullptr;
    QLineEdit *data1 = nullptr, *tagEdit = nullptr, *header = nullptr, *zipcode = nullptr, *city = nullptr,
              *location = nullptr, *building = nullptr, *namae2 = nullptr;
    QComboBox *keisyo = nullptr, *area = nullptr;
    QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;
    QWidget* akesakipanel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QList<QLabel*> m_statusPanels;
};
