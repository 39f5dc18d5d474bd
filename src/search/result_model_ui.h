#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/columns.h"
#include "search/icon_source_qt.h"
#include "search/row_icon_cache.h"
#include "search/row_text.h"
#include "search/search_session.h"

namespace hopp {

// The hit number a row shows in its margin (FirstRowNumber + row), as a qlonglong.
// Also the vertical header's data for a row, which builds no row.
inline constexpr int kRowNumberRole = Qt::UserRole + 1;
// Column 0 of an entry that has vanished from disk (its caption is empty): the name the index
// still holds, drawn struck through so that the list does not pretend the file is there.
inline constexpr int kVanishedNameRole = Qt::UserRole + 2;
// Whether the row's entry is a folder (a bool): the rename editor selects a folder's whole name.
inline constexpr int kIsFolderRole = Qt::UserRole + 3;

// The rows of the session's current page, computed only when the view asks for them: a page of
// every hit costs nothing until its rows come on screen. It follows the session by itself: a new
// page resets the model, a renamed entry updates its row.
class ResultModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Renames the entry shown in `row` to `newName` (UTF-8 as typed); true on success.
  using Renamer = std::function<bool(int row, const std::string& newName)>;

  ResultModel(SearchSession& session, const RowTextSettings& settings, RowIconCache& iconCache,
              ThemeIconSource& icons, QObject* parent = nullptr);
  ~ResultModel() override;

  void SetColumns(std::vector<ColumnSpec> columns);
  const std::vector<ColumnSpec>& Columns() const { return columns_; }
  void SetRenamer(Renamer renamer) { renamer_ = std::move(renamer); }
  int64_t FirstRowNumber() const { return session_.Page().first; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column 0, edit role: the in-place rename through the renamer. False leaves the row as it
  // was; an unchanged text renames nothing.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The shown rows are looked at anew (after files were deleted), keeping the selection.
  void RefreshShownRows();

 private:
  struct Row {
    QString caption;             // the on-disk name, empty when the entry has vanished
    QString vanishedName;        // the index's name of a vanished entry
    std::vector<QString> texts;  // one per later column whose caption is known
    int iconSlot = -1;
  };

  void OnSessionChanged(const SessionChange& change);
  void Refill();
  void RefreshEntry(uint32_t entry);
  const Row* RowAt(int row) const;
  // "Path: ..., Size: ..." for assistive technology, under the columns' captions.
  QString RowDescription(int row) const;
  Row BuildRow(uint32_t entry) const;
  void ForgetRows();

  SearchSession& session_;
  const RowTextSettings& settings_;
  RowIconCache& iconCache_;
  ThemeIconSource& icons_;
  std::vector<ColumnSpec> columns_;
  std::vector<std::string> laterCaptions_;
  Renamer renamer_;
  SearchSession::ListenerId listener_ = 0;
  mutable std::unordered_map<int, Row> rows_;  // the rows shown so far, for painting
};

}  // namespace hopp
