#pragma once

class QTreeView;

namespace hopp {

// Keeps every column of `view` at least as wide as its header's text needs, now and whenever a
// header text changes (a language switch): a column may be wider, never cut below its caption.
void KeepColumnsFittingHeaders(QTreeView& view);

}  // namespace hopp
