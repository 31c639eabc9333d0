#pragma once
// What a refused change to a detail sheet must leave as it found: the sheet's work file and its aggregation
// settings file byte for byte (or still missing), the rows the window holds, the sheet's and the estimate's
// totals.

#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

class SheetAsItStood {
public:
    SheetAsItStood(const EstimateDataSet& ds, qint32 sheet)
        : m_sheet(sheet), m_rows(workfiles_detail::readBytes(ItemWorkPath(sheet), nullptr)),
          m_settings(workfiles_detail::readBytes(DataSortWorkPath(sheet), &m_settingsExisted)), m_items(ds.Items),
          m_sheetTotal(ds.Breakdown.at(sheet).PresentTotal), m_estimatePresent(ds.EstimatePresentTotal),
          m_estimateNet(ds.EstimateNetTotal) {}

    void expectKept(const EstimateDataSet& ds) const {
        EXPECT_EQ(workfiles_detail::readBytes(ItemWorkPath(m_sheet), nullptr), m_rows);
        bool settingsExist = false;
        EXPECT_EQ(workfiles_detail::readBytes(DataSortWorkPath(m_sheet), &settingsExist), m_settings);
        EXPECT_EQ(settingsExist, m_settingsExisted);
        EXPECT_EQ(ds.Items, m_items);
        EXPECT_EQ(ds.Breakdown.at(m_sheet).PresentTotal, m_sheetTotal);
        EXPECT_EQ(ds.EstimatePresentTotal, m_estimatePresent);
        EXPECT_EQ(ds.EstimateNetTotal, m_estimateNet);
    }

    Money sheetTotal() const { return m_sheetTotal; }
    Money estimatePresentTotal() const { return m_estimatePresent; }

private:
    qint32 m_sheet;
    QByteArray m_rows;
    bool m_settingsExisted = false;
    QByteArray m_settings;
    std::vector<TItemRecord> m_items;
    Money m_sheetTotal;
    Money m_estimatePresent;
    Money m_estimateNet;
};

}  // namespace testsupport
