#pragma once
// Ties the estimate list page to the main window: the page on PageControl1 (index 3; 2 belongs to the cost
// table), its menu N166, the entry command 見積一覧表 and the window hooks of the list (set-up, first page, the
// settings file at closing).

class TFESTIMATE;
class EstimateListPage;

// Fills the list's window hooks. Safe to call more than once.
void InstallEstimateListHooks();

// The page of `window`, or null before the set-up.
EstimateListPage* EstimateListPageOf(TFESTIMATE& window);

// ファイル読込(見積一覧表): asks when the estimate has unsaved changes, then reads the list and shows the page.
void ActionfilelistExecute(TFESTIMATE& window);
// 閉じる: back to the estimate page.
void LeaveEstimateList(TFESTIMATE& window);
