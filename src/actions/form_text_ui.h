#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace hopp {

// A modal editor for a list, one item per line: the text box fills the dialog above "OK" and
// "Cancel".
class TFormText : public QDialog {
  Q_OBJECT
 public:
  explicit TFormText(QWidget* owner = nullptr);

  QPlainTextEdit* MemoText() const { return memoText_; }

 private:
  QPlainTextEdit* memoText_;
};

}  // namespace hopp
