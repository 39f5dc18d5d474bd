#pragma once

class QObject;
class QWidget;

namespace hopp {

// Names `control` for assistive technology after `caption`: a label, group box, button, menu
// item or tab page whose text says what the control holds. Item views and boxes without a label
// beside them need this; a language file changes the caption, and RenameAfterCaptions carries
// the change over.
void NameAfter(QWidget& control, QObject& caption);

// Gives every control below `root` that NameAfter marked the present text of its caption,
// without access keys. Run after a language was applied.
void RenameAfterCaptions(QObject& root);

}  // namespace hopp
