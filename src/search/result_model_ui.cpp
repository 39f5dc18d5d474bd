#include "search/result_model_ui.h"

#include <sys/stat.h>

#include <exception>

#include "base/text_encoding.h"
#include "shell/exact_path.h"

namespace hopp {
namespace {

// Rows kept for painting; beyond this the cache starts again (a page of every hit scrolled
// from end to end would otherwise keep them all).
constexpr size_t kMaxCachedRows = 4096;

// stat follows links, so a link to a program counts as executable; a failed call, as for a
// vanished file, gives false. The S_ISREG test keeps out folders, whose execute bits mean search
// permission.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

// The name part of the path as it stands on disk: empty when the entry has vanished.
std::string ShownName(const std::string& fullPath) {
  // For an empty path rfind gives npos, and npos + 1 wraps to 0, so substr returns an empty string
  // instead of throwing.
  const std::string shown = GetExactPathName(fullPath);
  return shown.substr(shown.rfind('/') + 1);
}

}  // namespace

ResultModel::ResultModel(SearchSession& session, const RowTextSettings& settings,
                         RowIconCache& iconCache, ThemeIconSource& icons, QObject* parent)
    : QAbstractTableModel(parent),
      session_(session),
      settings_(settings),
      iconCache_(iconCache),
      icons_(icons) {
  // The listener captures this, so the destructor has to remove it, and the session must outlive
  // the model.
  listener_ =
      session_.AddListener([this](const SessionChange& change) { OnSessionChanged(change); });
}

ResultModel::~ResultModel() {
  session_.RemoveListener(listener_);
}

void ResultModel::OnSessionChanged(const SessionChange& change) {
  if (change.kind == SessionChange::Kind::Entry)
    RefreshEntry(change.entry);
  else
    Refill();
}

void ResultModel::SetColumns(std::vector<ColumnSpec> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  laterCaptions_.clear();
  for (size_t c = kNameColumn + 1; c < columns_.size(); ++c)
    laterCaptions_.push_back(columns_[c].caption);
  // Cached texts were built for the old captions and would land under the wrong headings.
  ForgetRows();
  endResetModel();
}

void ResultModel::Refill() {
  beginResetModel();
  ForgetRows();
  endResetModel();
}

void ResultModel::RefreshEntry(uint32_t entry) {
  std::vector<int> shown;
  // Row numbers are collected first because erasing inside this loop would invalidate its
  // iterator. Rows outside the cache need no erasing: they are built afresh when next asked for.
  for (const auto& [row, cached] : rows_)
    if (session_.EntryAtRow(row) == entry) shown.push_back(row);
  for (int row : shown) {
    // Erased before the signal, so a view that reads the row in response gets a new one.
    rows_.erase(row);
    emit dataChanged(index(row, kNameColumn), index(row, columnCount() - 1));
  }
}

void ResultModel::RefreshShownRows() {
  ForgetRows();
  // An empty page has no last row to name. A model reset here would lose the view's selection.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ResultModel::ForgetRows() {
  rows_.clear();
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(session_.Page().count);
}

int ResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Goes to the disk for the exact name and, unless the entry is a folder, for the execute bits,
// which is why RowAt caches the result. Asking for the icon slot may also append an icon to the
// source's list.
ResultModel::Row ResultModel::BuildRow(uint32_t entry) const {
  const FileIndex& index = session_.Index();
  const AList& list = index[entry];
  const std::string fullPath = index.FullPath(entry);
  const std::string folder = index.FolderPath(list.DirIndex);
  RowFields fields;
  fields.name = index.Name(entry);
  fields.folder = folder;
  fields.timeNs = index.Time(entry);
  fields.size = index.Size(entry);
  fields.attr = list.Attr();
  const std::string typeName = session_.Kinds().TypeName(list.KindIndex);
  fields.typeName = typeName;
  const RowTexts texts = BuildRowTexts(fields, laterCaptions_, settings_);

  Row row;
  row.caption = QString::fromStdString(DisplayText(ShownName(fullPath)));
  if (row.caption.isEmpty()) row.vanishedName = QString::fromStdString(DisplayText(fields.name));
  for (const std::string& text : texts.subItems) row.texts.push_back(QString::fromStdString(text));
  IconRequest request;
  request.name = fields.name;
  request.fullPath = fullPath;
  request.attr = fields.attr;
  request.executable = !list.IsFolder() && IsExecutableFile(fullPath);
  row.iconSlot = iconCache_.SlotFor(request);
  return row;
}

// Returns null when the session has no entry for the row. The pointer holds only until the row is
// erased or the cache cleared, and a miss with 4096 rows held empties the whole cache, so don't
// keep it across another call.
const ResultModel::Row* ResultModel::RowAt(int row) const {
  if (auto it = rows_.find(row); it != rows_.end()) return &it->second;
  const auto entry = session_.EntryAtRow(row);
  if (!entry) return nullptr;
  if (rows_.size() >= kMaxCachedRows) rows_.clear();
  return &rows_.emplace(row, BuildRow(*entry)).first->second;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columnCount()) return {};
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      const Row* row = RowAt(index.row());
      if (!row) return {};
      if (column == kNameColumn) return row->caption;
      if (role == Qt::EditRole) return {};
      const auto text = static_cast<size_t>(column - kNameColumn - 1);
      return text < row->texts.size() ? row->texts[text] : QString();
    }
    case Qt::AccessibleTextRole: {
      // A vanished entry is read out by the name the index holds, not as an empty row.
      const QVariant vanished = data(index, kVanishedNameRole);
      return vanished.isValid() ? vanished : data(index, Qt::DisplayRole);
    }
    case Qt::AccessibleDescriptionRole:
      // The row reads out as one: the name cell, which has the focus, tells the other columns.
      return column == kNameColumn ? RowDescription(index.row()) : QVariant();
    case Qt::DecorationRole: {
      if (column != kNameColumn) return {};
      const Row* row = RowAt(index.row());
      if (!row || icons_.Icon(row->iconSlot).isNull()) return {};
      return icons_.Icon(row->iconSlot);
    }
    case Qt::TextAlignmentRole:
      return headerData(column, Qt::Horizontal, role);
    case kVanishedNameRole: {
      const Row* row = column == kNameColumn ? RowAt(index.row()) : nullptr;
      if (!row || row->vanishedName.isEmpty()) return {};
      return row->vanishedName;
    }
    case kRowNumberRole:
      return static_cast<qlonglong>(FirstRowNumber() + index.row());
    case kIsFolderRole: {
      const auto entry = session_.EntryAtRow(index.row());
      return entry && session_.Index()[*entry].IsFolder();
    }
    default:
      return {};
  }
}

QString ResultModel::RowDescription(int row) const {
  QStringList parts;
  for (int column = kNameColumn + 1; column < columnCount(); ++column) {
    const QString text = data(index(row, column), Qt::DisplayRole).toString();
    if (!text.isEmpty())
      parts << QString::fromStdString(columns_[static_cast<size_t>(column)].caption) + ": " + text;
  }
  return parts.join(", ");
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A row's number without its row: the delegate sizes the gutter for the page's last one.
  if (orientation == Qt::Vertical && role == kRowNumberRole && section >= 0 && section < rowCount())
    return static_cast<qlonglong>(FirstRowNumber() + section);
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ColumnSpec& column = columns_[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) return QString::fromStdString(column.caption);
  if (role == Qt::TextAlignmentRole)  // an int, as views and headers read it
    return int(Qt::AlignVCenter | (column.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
  return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == kNameColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

bool ResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != kNameColumn || !renamer_)
    return false;
  // Not to be used once renamer_ has run: the announcement of the rename can erase this cached
  // row.
  const Row* row = RowAt(index.row());
  // An edit left as it was renames nothing: a name shown with U+FFFD would not come back as
  // its own bytes.
  if (!row || value.toString() == row->caption) return false;
  // The session announces the renamed entry, which refreshes its row.
  return renamer_(index.row(), value.toString().toStdString());
}

}  // namespace hopp
