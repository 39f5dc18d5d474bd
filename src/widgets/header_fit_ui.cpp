/*
 * Widens tree columns that are narrower than their header's size hint, once at the call and again
 * whenever the model reports changed header data.
 */
#include "widgets/header_fit_ui.h"

#include <QHeaderView>
#include <QTreeView>

namespace hopp {
namespace {

void FitColumnsToHeaders(QTreeView& view) {
  QHeaderView* header = view.header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    const int needs = header->sectionSizeHint(column);
    if (header->sectionSize(column) < needs) header->resizeSection(column, needs);
  }
}

}  // namespace

void KeepColumnsFittingHeaders(QTreeView& view) {
  FitColumnsToHeaders(view);
  // The view needs its model before this call, since the connection is to that model object; it
  // ends with the view.
  QObject::connect(view.model(), &QAbstractItemModel::headerDataChanged, &view,
                   [&view] { FitColumnsToHeaders(view); });
}

}  // namespace hopp
